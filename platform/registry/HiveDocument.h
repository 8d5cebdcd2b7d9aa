#pragma once
// A whole hive as text: the keys below one root, read from and written to the text format.

#include "platform/registry/HiveKey.h"
#include "platform/registry/HiveText.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Adds the keys and values of a hive text to root, whose name is the hive's root name. A text
// that cannot be read, a key outside the root or a removal gives the line that is wrong.
std::optional<RegTextError> readHiveText(std::string_view text, HiveKey& root);

// The same, every line checked alike, for a text that root may keep: each key's values are read
// from it when they are needed (HiveKey), so that a large hive costs a lookup what it needs.
std::optional<RegTextError> readHiveText(const std::shared_ptr<const std::string>& text, HiveKey& root);

// The text of a hive: the root's block when it has values, then every key below it, parents
// before children and sub-keys in the order of their names. sizeHint, the size the text is
// likely to have, saves growing it step by step.
std::string writeHiveText(const HiveKey& root, std::size_t sizeHint = 0);

// The same text in pieces, the lines of unread values shared with the texts that hold them, so
// that writing a large hive copies none of them first. sizeHint is for the bytes copied.
HiveTextPieces hiveTextPieces(const HiveKey& root, std::size_t sizeHint = 0);

// The names of a path written with backslashes; empty names (doubled or outer backslashes) are skipped.
std::vector<std::u16string> splitRegPath(std::u16string_view path);

} // namespace platform
