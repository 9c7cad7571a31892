// libFuzzer target: any bytes through decoding, reading and linking; what reads is written
// again and must read back.
#include "companion/gedcom/reader.h"
#include "companion/gedcom/writer.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gedcom::FamilyData family;
    gedcom::Report report;
    gedcom::ReadInfo info;
    gedcom::Error error;
    if (!gedcom::ReadGedcom(data, size, &family, &report, &info, &error)) {
        if (error.message.empty()) std::abort(); // a refusal always says why
        return 0;
    }
    gedcom::Report written;
    std::string text = gedcom::WriteGedcom(family, gedcom::WriteInfo(), &written);
    gedcom::FamilyData again;
    gedcom::Report report2;
    if (!gedcom::ReadGedcom(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), &again,
                            &report2, &info, &error))
        std::abort(); // what the export writes, the import reads
    if (again.persons.size() != family.persons.size()) std::abort();
    return 0;
}
