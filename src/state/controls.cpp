/*
 * Turns key bindings into text and back, and finds the action a pressed key stands for. Loading
 * runs from ReadControls into ParseControls, which looks up an action and a key for each line and
 * binds them over the defaults; saving runs the other way through FormatControls. KeyFromName
 * searches the results of KeyName, so a key name needs defining in one place only. The two action
 * tables are indexed by the Action value and must keep the enum's order.
 */
#include "state/controls.h"

#include <cctype>
#include <charconv>
#include <cstdio>

#include "state/key_value_file.h"

namespace torvane {

// Starts with the defaults, so key lookups have bindings to work with before ReadControls replaces
// them.
Controls controls = DefaultControls();

namespace {

struct NamedKey {
  int32_t key;
  const char* name;
};

// The keys with a name of their own besides letters, digits and F1..F12.
constexpr NamedKey kNamedKeys[] = {
    {0x08, "Backspace"}, {0x09, "Tab"},      {0x0D, "Enter"},    {0x10, "Shift"},   {0x11, "Ctrl"},
    {0x12, "Alt"},       {0x13, "Pause"},    {0x14, "CapsLock"}, {0x1B, "Escape"},  {0x20, "Space"},
    {0x21, "PageUp"},    {0x22, "PageDown"}, {0x23, "End"},      {0x24, "Home"},    {0x25, "Left"},
    {0x26, "Up"},        {0x27, "Right"},    {0x28, "Down"},     {0x2D, "Insert"},  {0x2E, "Delete"},
    {0x6A, "Keypad*"},   {0x6B, "Keypad+"},  {0x6D, "Keypad-"},  {0x6E, "Keypad."}, {0x6F, "Keypad/"},
    {0xBA, "Semicolon"}, {0xBB, "Equals"},   {0xBC, "Comma"},    {0xBD, "Minus"},   {0xBE, "Period"},
    {0xBF, "Slash"},
};

// These words are the file format: after renaming one, a saved file with the old word fails with
// "no such action", and the whole file is then passed over for the defaults.
constexpr const char* kActionNames[kActionCount] = {
    "fire",     "sight-left", "sight-right", "weapon-1", "weapon-2", "weapon-3",  "weapon-4",
    "weapon-5", "weapon-6",   "weapon-7",    "weapon-8", "weapon-9", "weapon-10", "leave",
};

constexpr const char* kActionTitles[kActionCount] = {
    "FIRE",     "SIGHT LEFT", "SIGHT RIGHT", "WEAPON 1", "WEAPON 2", "WEAPON 3",  "WEAPON 4",
    "WEAPON 5", "WEAPON 6",   "WEAPON 7",    "WEAPON 8", "WEAPON 9", "WEAPON 10", "LEAVE",
};

// Compares without regard to case. Both strings must end at the same index, so "weapon-1" does not
// match "weapon-10". The casts matter because std::tolower is undefined for negative char values.
bool SameLetters(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return i == a.size() && b[i] == '\0';
}

std::optional<Action> ActionFromName(const std::string& name) {
  for (int i = 0; i < kActionCount; ++i) {
    if (SameLetters(name, kActionNames[i])) return static_cast<Action>(i);
  }
  return std::nullopt;
}

}  // namespace

Controls DefaultControls() {
  Controls c;
  c.Bind(Action::Fire, 0x20);
  c.Bind(Action::SightLeft, 0x25);
  c.Bind(Action::SightRight, 0x27);
  // Steps action and key code together: i = 0 binds Weapon1 to 0x31 (the 1 key), i = 8 binds the
  // ninth weapon to 0x39. The 0 key has the code 0x30, below that run, so Weapon10 is bound
  // separately.
  for (int i = 0; i < 9; ++i) c.Bind(static_cast<Action>(static_cast<int>(Action::Weapon1) + i), 0x31 + i);
  c.Bind(Action::Weapon10, 0x30);
  c.Bind(Action::Leave, 0x1B);
  return c;
}

std::optional<Action> Controls::ActionFor(int32_t key) const {
  for (int i = 0; i < kActionCount; ++i) {
    if (keys[static_cast<size_t>(i)] == key) return static_cast<Action>(i);
  }
  return std::nullopt;
}

std::optional<Action> Controls::SharedWith(Action a) const {
  for (int i = 0; i < kActionCount; ++i) {
    // Skips `a` itself, which would otherwise always match its own key.
    if (static_cast<Action>(i) != a && keys[static_cast<size_t>(i)] == KeyFor(a)) return static_cast<Action>(i);
  }
  return std::nullopt;
}

const char* ActionName(Action a) { return kActionNames[static_cast<size_t>(a)]; }
const char* ActionTitle(Action a) { return kActionTitles[static_cast<size_t>(a)]; }

std::string KeyName(int32_t key) {
  // For digits and capital letters the key code equals the ASCII code, so 0x41 becomes "A"
  // directly.
  if ((key >= 0x30 && key <= 0x39) || (key >= 0x41 && key <= 0x5A)) return std::string(1, static_cast<char>(key));
  // 0x74 - 0x70 + 1 = 5, giving "F5".
  if (key >= 0x70 && key <= 0x7B) return "F" + std::to_string(key - 0x70 + 1);
  if (key >= 0x60 && key <= 0x69) return "Keypad" + std::to_string(key - 0x60);
  for (const NamedKey& k : kNamedKeys) {
    if (k.key == key) return k.name;
  }
  char hex[8];
  // The mask limits the number to two digits, so the text takes four characters and a terminator
  // and fits the buffer.
  std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(key & 0xFF));
  return hex;
}

std::optional<int32_t> KeyFromName(const std::string& name) {
  // Needs at least one character after the prefix; a plain "0" goes on to the loop below and finds
  // the digit key.
  if (name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
    // Hex digits only: no space, sign or second "0x" after the first.
    const char* const end = name.data() + name.size();
    unsigned code = 0;
    const auto [stop, error] = std::from_chars(name.data() + 2, end, code, 16);
    // `stop != end` refuses trailing characters, as in "0x41z", and `error` catches numbers too
    // large for `code`.
    if (error != std::errc() || stop != end || code < 1 || code > 0xFE) return std::nullopt;
    return static_cast<int32_t>(code);
  }
  // Every key with a name: the name read back gives the key.
  for (int32_t key = 1; key <= 0xFE; ++key) {
    const std::string n = KeyName(key);
    // A result starting with "0x" is KeyName's fallback for a key without a name, so it is not
    // matched as one.
    if (n.rfind("0x", 0) != 0 && SameLetters(name, n.c_str())) return key;
  }
  return std::nullopt;
}

std::string FormatControls(const Controls& c) {
  std::string out = "# Torvane's keys in battle: action = key (a key's name or its code, 0x41)\n";
  for (int i = 0; i < kActionCount; ++i) {
    const auto a = static_cast<Action>(i);
    out += std::string(ActionName(a)) + " = " + KeyName(c.KeyFor(a)) + "\n";
  }
  return out;
}

std::optional<Controls> ParseControls(const std::string& text, std::string* error) {
  // Later lines overwrite earlier ones: if an action is named twice, the last key stands.
  Controls c = DefaultControls();
  const auto take = [&c](const std::string& name, const std::string& value) -> const char* {
    const std::optional<Action> action = ActionFromName(name);
    if (!action) return "no such action";
    const std::optional<int32_t> key = KeyFromName(value);
    if (!key) return "no such key";
    c.Bind(*action, *key);
    return nullptr;
  };
  // All or nothing: one bad line discards the bindings already taken from the lines before it.
  if (!ReadKeyValueText(text, kControlsFile, "no '='", take, error)) return std::nullopt;
  return c;
}

void ReadControls() {
  controls = ReadKeyValueFile(kControlsFile, "the default keys are used", DefaultControls(), ParseControls);
}

bool SaveControls() { return SaveKeyValueFile(kControlsFile, FormatControls(controls)); }

}  // namespace torvane
