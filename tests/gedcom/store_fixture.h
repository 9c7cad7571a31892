// A fresh device for each test, with the record layer's process-wide state set up as the
// companion sets it, and reading GEDCOM test files into family files of that device.
#pragma once
#include "companion/gedcom/store_io.h"
#include "store/familyfile.h"
#include "store/navigation.h"
#include "store/storestate.h"
#include "tests/gedcom/test_files.h"
#include "tests/system/fresh_device.h"

#include <memory>

class GedcomStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        device = std::make_unique<FreshDevice>();
        FillStoreLetters();
        g_recordHeap = HeapCreate(0, 0, 0);
        g_currentPerson = kNoPerson;
    }
    void TearDown() override {
        CloseFamilyFile();
        HeapDestroy(g_recordHeap);
        g_recordHeap = nullptr;
        device.reset();
    }

    // Writes the contents into a new family file, left open.
    void Write(const wchar_t* baseName, const gedcom::FamilyData& data) {
        CloseFamilyFile();
        ASSERT_EQ(0u, CreateFamilyFile(baseName));
        ASSERT_EQ(0u, OpenFamilyFile(baseName));
        std::wstring what;
        ASSERT_EQ(0u, WriteFamilyData(data, nullptr, nullptr, &what))
            << gedcom::ToUtf8(TextOf(what.c_str()));
    }
    // Reads a test file into a new family file, left open.
    void Import(const wchar_t* baseName, const char* file) {
        ReadResult r = ReadFile(file);
        ASSERT_TRUE(r.ok) << gedcom::Describe(r.error);
        Write(baseName, r.data);
    }
    // The open family file's contents.
    gedcom::FamilyData Contents() {
        gedcom::FamilyData d;
        gedcom::Report report;
        std::wstring what;
        EXPECT_EQ(0u, ReadFamilyData(&d, &report, nullptr, &what));
        EXPECT_TRUE(report.dropped.empty()) << gedcom::FormatReport(report);
        return d;
    }

    std::unique_ptr<FreshDevice> device;
};
