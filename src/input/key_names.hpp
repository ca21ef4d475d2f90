#pragma once
// The names of keys in input scripts ("key up", "key enter", ...): one table that the reader,
// the recorder and the tools share.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/backend/backend.hpp"

namespace hk {

struct ScriptKey {
  std::string_view name;
  std::uint8_t character;  // 0 for an extended key
  std::uint8_t scan;       // the scan code of an extended key
};

// The key of a script name, or nullptr for a name that is not in the table.
const ScriptKey* FindScriptKey(std::string_view name);
// The script name of a key event ("up", "space", ...), or nullptr when it is typed as text.
const char* ScriptKeyName(const InputItem& item);
// The names, comma-separated, for messages.
std::string ScriptKeyNameList();
// The key event of a named key; the name must be in the table.
InputItem NamedKeyItem(std::string_view name);

}  // namespace hk
