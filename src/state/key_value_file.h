// The small text files the player's choices are kept in ("options.txt",
// "controls.txt"), read and written the same way.
//
// One `name = value` a line; `#` starts a comment that runs to the line's end;
// blank lines and white space around a name or a value count for nothing, and
// so does a UTF-8 byte-order mark at the start.
// Reading stops at the first line that cannot be read, and the message names
// it: "<file> line <n>: <why> in \"<the line>\"".
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace torvane {

// Why a line cannot be read, or nullptr when it was taken.
using KeyValueTaker = std::function<const char*(const std::string& name, const std::string& value)>;

// Hands every `name = value` line of `text` to `take`, in order, with the name
// and the value trimmed (either may be empty). A line without '=' cannot be
// read for `noEquals`. False, with *error naming the line, at the first line
// that cannot be read.
bool ReadKeyValueText(const std::string& text, const char* file, const char* noEquals, const KeyValueTaker& take,
                      std::string* error);

// Reads `file` and hands its text to `parse`, which says whether it read whole.
// Without the file: false, silently. A file over 64 KB or a text `parse`
// refuses: false, and one message, "<why>: <fallback>", shown and logged. A
// file that is there but cannot be read (no permission, a folder, a pipe, a
// device, a link that leads nowhere or round in a loop): false, one message
// that says it is kept, and SaveKeyValueFile never writes over it while the
// game runs.
bool ReadKeyValueFile(const char* file, const char* fallback,
                      const std::function<bool(const std::string& text, std::string* error)>& parse);

// The file's choices read by `parse` (ParseControls, ParsePreferences...), or
// `defaults` when the file is missing or damaged, as ReadKeyValueFile says.
template <class T>
T ReadKeyValueFile(const char* file, const char* fallback, const T& defaults,
                   std::optional<T> (*parse)(const std::string& text, std::string* error)) {
  std::optional<T> read;
  ReadKeyValueFile(file, fallback, [&](const std::string& text, std::string* error) {
    read = parse(text, error);
    return read.has_value();
  });
  return read.value_or(defaults);
}

// Writes `text` to `file` through a temporary file, as the other settings are
// written; false, with a message saying why, when it cannot be written (the
// old file then stays) or when the file there is one that cannot be read: what
// it holds is the player's, unknown to the game, and is not replaced.
bool SaveKeyValueFile(const char* file, const std::string& text);

}  // namespace torvane
