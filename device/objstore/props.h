// Property values of records and their encoding, shared by memory and the journal: the
// property number (u16) and type (u8), then the value: 2 bytes (I2, UI2), 4 (I4, UI4, BOOL),
// 8 (R8, FILETIME), or a length (LEB128, 1 to 5 bytes) and the data (LPWSTR: UTF-16 units
// without terminator; BLOB: bytes). All little-endian.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

enum : uint16_t {
    kVtI2 = 2,
    kVtI4 = 3,
    kVtR8 = 5,
    kVtBool = 11,
    kVtUi2 = 18,
    kVtUi4 = 19,
    kVtLpwstr = 31,
    kVtFiletime = 64,
    kVtBlob = 65,
};

// Largest encoded record; larger writes fail with kErrInvalidParameter.
constexpr size_t kMaxRecordBytes = 8u << 20;

inline uint16_t PropType(uint32_t propid) {
    return uint16_t(propid & 0xFFFF);
}

// The value size of a fixed-size type; 0 for LPWSTR and BLOB; -1 for an unknown type.
int FixedSize(uint16_t type);

// One property as the engine passes it in and out.
struct VolValue {
    uint32_t propid = 0;
    bool remove = false;           // on write: delete this property
    uint64_t bits = 0;             // fixed-size types: the value's bits (R8 as IEEE bits)
    const uint8_t* data = nullptr; // LPWSTR (UTF-16 units, possibly unaligned) and BLOB
    uint32_t len = 0;              // LPWSTR: units; BLOB: bytes
};

size_t EncodedSize(const VolValue& v);
void EncodeValue(std::string& out, const VolValue& v);
// Decodes the property at r; false when malformed (unknown type, short data).
struct ByteReader;
bool DecodeValue(ByteReader& r, VolValue* v);
// Checks an encoded property list: well formed, count properties, no id twice.
bool ValidProps(const uint8_t* p, size_t n, uint32_t count);
