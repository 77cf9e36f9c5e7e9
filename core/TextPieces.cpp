#include "core/TextPieces.h"

namespace kinovia {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One character of well-formed UTF-8 at the start of the text: its code and its length in bytes,
// the length 0 when the bytes there are not well-formed (overlong, a surrogate, cut short).
struct Utf8Character {
  char32_t code = 0;
  std::size_t length = 0;
};

Utf8Character DecodeUtf8(std::string_view text) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t code = 0, smallest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, smallest = 0x10000;
  } else {
    return {};
  }
  if (text.size() < length) return {};
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return {};
    code = (code << 6) | (byte(k) & 0x3F);
  }
  if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  return {code, length};
}

bool IsXmlCharacter(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Only characters of the first plane are made here: Latin-1 and the replacement character.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendAscii(std::string& out, char c) {
  switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    default:
      if (IsXmlCharacter(static_cast<unsigned char>(c))) out += c;
  }
}

}  // namespace

void AppendXmlEscaped(std::string& out, std::string_view text) {
  while (!text.empty()) {
    const Utf8Character character = DecodeUtf8(text);
    if (character.length == 0) {
      const auto latin1 = static_cast<unsigned char>(text.front());
      AppendUtf8(out, latin1 >= 0xA0 ? latin1 : kReplacement);
      text.remove_prefix(1);
      continue;
    }
    if (character.code < 0x80) {
      AppendAscii(out, text.front());
    } else if (IsXmlCharacter(character.code)) {
      out += text.substr(0, character.length);
    } else {
      AppendUtf8(out, kReplacement);
    }
    text.remove_prefix(character.length);
  }
}

}  // namespace kinovia
