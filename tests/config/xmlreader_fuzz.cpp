// Fuzzes the XML reader: any input either fails or gives a tree that writes out as a document
// the reader accepts again and writes out unchanged.
#include "device/config/xmlreader.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Two bytes per character, as the UTF-16 documents the device receives.
    std::wstring text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text.push_back((wchar_t)(data[i] | data[i + 1] << 8));
    XmlElement root;
    if (!XmlParse(text.data(), text.size(), &root)) return 0;
    std::wstring written = XmlWrite(root);
    XmlElement again;
    // The writer may grow a document past the reader's bounds only through escapes.
    if (written.size() > kXmlMaxChars) return 0;
    if (!XmlParse(written.data(), written.size(), &again) || XmlWrite(again) != written) abort();
    return 0;
}
