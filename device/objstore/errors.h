// Error codes of the engine: the Win32 values, so the Win32 layer passes them on unchanged.
#pragma once

enum : int {
    kOk = 0,
    kErrFileNotFound = 2,
    kErrAccessDenied = 5,
    kErrInvalidHandle = 6,
    kErrNotEnoughMemory = 8,
    kErrSeek = 25,
    kErrWriteFault = 29,
    kErrCrc = 23,
    kErrReadFault = 30,
    kErrSharingViolation = 32,
    kErrLockViolation = 33,
    kErrDupName = 52,
    kErrInvalidParameter = 87,
    kErrDiskFull = 112,
    kErrInsufficientBuffer = 122,
    kErrNoData = 232,
    kErrAlreadyExists = 183,
    kErrNoMoreItems = 259,
    kErrKeyDeleted = 1018,
    kErrUserMappedFile = 1224,
    kErrFileCorrupt = 1392,
};
