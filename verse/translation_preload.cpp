/*
 * Loads a translation on a worker thread from construction on, and hands it over if the names
 * still match.
 */
#include "verse/translation_preload.h"

namespace verse {

TranslationPreload::TranslationPreload(const QString& base_dir, const QString& display_name)
    : dir_(base_dir), name_(display_name),
      read_(std::async(std::launch::async, load_translation, base_dir, display_name))
{
}

Translation TranslationPreload::take(const QString& base_dir, const QString& display_name)
{
    // get() leaves the future invalid, so a later call, like one on a default-constructed object,
    // loads afresh below.
    if (read_.valid()) {
        Translation read = read_.get();
        if (base_dir == dir_ && display_name == name_)
            return read;
    }
    return load_translation(base_dir, display_name);
}

}  // namespace verse
