/*
 * Decodes a list file's bytes into UTF-8 text and records which encoding they were in, then
 * encodes edited text back so that the file keeps that encoding wherever every character fits code
 * page 1251.
 */
#include "graph/model/ListFileText.h"

#include "graph/model/Cp1251.h"

#include <algorithm>

namespace {

bool IsAscii(const std::string& Text) {
    return std::all_of(Text.begin(), Text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

TListFileText DecodeListBytes(std::string Bytes) {
    TListFileText result;
    result.Exists = true;
    if (IsAscii(Bytes)) {
        result.Encoding = TListEncoding::Open;
        result.Text = std::move(Bytes);
    } else if (IsValidUtf8(Bytes)) {
        result.Encoding = TListEncoding::Utf8;
        result.Text = std::move(Bytes);
    } else {
        result.Encoding = TListEncoding::Cp1251;
        result.Text = Cp1251ToUtf8(Bytes);
    }
    return result;
}

std::string EncodeListText(const std::string& Text, TListEncoding Encoding) {
    std::string bytes;
    // Open and Cp1251 are treated alike: the 1251 bytes are used only when Utf8ToCp1251 succeeds
    // and DecodeListBytes would read them back as ASCII or as 1251.
    if (Encoding != TListEncoding::Utf8 && Utf8ToCp1251(Text, bytes) &&
        (IsAscii(bytes) || !IsValidUtf8(bytes)))
        return bytes;
    return Text;
}
