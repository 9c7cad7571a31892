// CRC-32C (Castagnoli) of journal entries; the SSE4.2 instruction when the processor has it.
#pragma once
#include <cstddef>
#include <cstdint>

uint32_t Crc32c(uint32_t crc, const void* data, size_t n);
