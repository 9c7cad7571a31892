// libFuzzer target: any bytes through decoding, reading and linking; what reads is written
// again, as 5.5.1 and as 7.0, and must read back with the same persons and without faults.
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
    for (bool version7 : {false, true}) {
        gedcom::WriteInfo write;
        write.version7 = version7;
        gedcom::Report written;
        std::string text = gedcom::WriteGedcom(family, write, &written);
        gedcom::FamilyData again;
        gedcom::Report report2;
        if (!gedcom::ReadGedcom(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                                &again, &report2, &info, &error))
            std::abort(); // what the export writes, the import reads
        if (again.persons.size() != family.persons.size()) std::abort();
        if (!report2.faults.empty()) std::abort(); // and finds nothing wrong with it
    }
    return 0;
}
