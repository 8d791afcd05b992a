#!/usr/bin/env bash
# The folders depend one way: verse/ -> core/ -> dialogs/, editor/, tools/ -> app/.
# A folder includes its own headers and those of the folders it may use;
# the product includes nothing from tests/ or bench/.
set -uo pipefail
declare -A allowed=(
  [verse]="verse"
  [core]="verse core"
  [dialogs]="verse core dialogs"
  [editor]="verse core dialogs editor"
  [tools]="verse core tools"
  [app]="verse core dialogs app"
)
bad=0
for folder in "${!allowed[@]}"; do
  while IFS=: read -r file line text; do
    target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+"([^/"]+)\/.*/\1/' <<<"$text")
    case " ${allowed[$folder]} " in
      *" $target "*) ;;
      *) echo "$file:$line: $folder/ may not include $target/: $text"; bad=1 ;;
    esac
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^/"]+/' "$folder" \
             --include='*.cpp' --include='*.h')
done
[ "$bad" = 0 ] && echo "includes run one way: verse, core, dialogs/editor/tools, app"
exit "$bad"
