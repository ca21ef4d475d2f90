/*
 * Translates between script key names and key events by searching one static table in both
 * directions, so the pointers it returns stay valid for the whole run.
 */
#include "input/key_names.hpp"

#include <stdexcept>

#include "platform/keys/keys.hpp"

namespace hk {

namespace {

// Names have static storage, so that ScriptKeyName can hand them out as C strings.
constexpr ScriptKey ScriptKeys[] = {
    {"up", 0, ScanUp},       {"down", 0, ScanDown},          {"left", 0, ScanLeft},
    {"right", 0, ScanRight}, {"space", KeySpace, 0},         {"enter", KeyEnter, 0},
    {"esc", KeyEscape, 0},   {"backspace", KeyBackspace, 0},
};

}  // namespace

const ScriptKey* FindScriptKey(std::string_view name) {
  for (const ScriptKey& k : ScriptKeys) {
    if (k.name == name) return &k;
  }
  return nullptr;
}

const char* ScriptKeyName(const InputItem& item) {
  if (item.kind != InputItem::Key) return nullptr;
  for (const ScriptKey& k : ScriptKeys) {
    // The four arrows all have character 0, so the scan code tells them apart; the other keys
    // match by character alone, whatever the event's scan code.
    if (k.character == item.character && (item.character != 0 || k.scan == item.scan)) {
      // The C string ends properly because each name views a whole string literal.
      return k.name.data();
    }
  }
  return nullptr;
}

std::string ScriptKeyNameList() {
  std::string list;
  for (const ScriptKey& k : ScriptKeys) {
    if (!list.empty()) list += ", ";
    list += k.name;
  }
  return list;
}

InputItem NamedKeyItem(std::string_view name) {
  const ScriptKey* k = FindScriptKey(name);
  if (k == nullptr) throw std::invalid_argument("no key named " + std::string(name));
  return {InputItem::Key, k->character, k->scan};
}

}  // namespace hk
