# What the build writes about the program's tables, read from the tables themselves, so that
# no text that the build makes can say otherwise:
#   VELMORA_LETTER_COUNT       the letters of the table (LetterCount, conversion/letters.h),
#                              which the package's description, the manual pages and the
#                              AppStream metadata give;
#   VELMORA_TABLE_UNICODE      the Unicode version that the tables were made from, as the
#                              table of the characters that attach names it on its first line
#                              (conversion/attaching_ranges.inc), with its _MAJOR and _MINOR:
#                              the tests that hold the tables to the system's ICU compare
#                              only what that version had.
# CMake runs again when either file changes.
set(letters_h ${PROJECT_SOURCE_DIR}/conversion/letters.h)
set(attaching_inc ${PROJECT_SOURCE_DIR}/conversion/attaching_ranges.inc)

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${letters_h} ${attaching_inc})

file(STRINGS ${letters_h} line ENCODING UTF-8 REGEX "^inline constexpr int LetterCount = [0-9]+;")
if(NOT line MATCHES "LetterCount = ([0-9]+)")
  message(FATAL_ERROR "no line 'inline constexpr int LetterCount = N;' in ${letters_h}")
endif()
set(VELMORA_LETTER_COUNT ${CMAKE_MATCH_1})

file(STRINGS ${attaching_inc} line ENCODING UTF-8 LIMIT_COUNT 1)
if(NOT line MATCHES "\\(Unicode ([0-9]+)\\.([0-9]+)\\)")
  message(FATAL_ERROR "${attaching_inc} does not begin by naming the Unicode version it was made from")
endif()
set(VELMORA_TABLE_UNICODE ${CMAKE_MATCH_1}.${CMAKE_MATCH_2})
set(VELMORA_TABLE_UNICODE_MAJOR ${CMAKE_MATCH_1})
set(VELMORA_TABLE_UNICODE_MINOR ${CMAKE_MATCH_2})
