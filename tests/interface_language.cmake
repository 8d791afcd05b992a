# Read by ctest with each folder's test list: every test starts in the C
# locale, so texts the tests compare are the program's own English whatever
# language the shell running ctest speaks. A test that wants another language
# sets LANG in its own ENVIRONMENT.
set(ENV{LANG} C)
unset(ENV{LANGUAGE})
unset(ENV{LC_ALL})
unset(ENV{LC_MESSAGES})
