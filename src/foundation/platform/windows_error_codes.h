/*
 * Gives the Windows error numbers as typed constants, so that code built where Windows' own
 * headers are absent can set and compare them. Two kinds of value share one unsigned 32-bit type:
 * plain error codes, written in decimal, and HRESULTs, written in hexadecimal. The compiler does
 * not tell them apart, so a caller must know which kind it holds. A plain code is turned into an
 * HRESULT by putting it in the low half of the facility constant at the end: 5 becomes 0x80070005.
 * Windows' headers define the same names as macros, so including them first would break these
 * declarations.
 */
#pragma once
// Every Windows error code and HRESULT that Ferrio sets, compares with or gives a text
// for, under Windows' own names. Code elsewhere names a code only through these.

#include <cstdint>

// Zero stands for no failure, so a function that returns a code, such as WriteAll, answers this
// when all went well.
inline constexpr std::uint32_t ERROR_SUCCESS = 0;
inline constexpr std::uint32_t ERROR_INVALID_FUNCTION = 1;
// ReadKey in data_protection.cpp takes this code and ERROR_PATH_NOT_FOUND alike as "no key yet";
// other failures are thrown there.
inline constexpr std::uint32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr std::uint32_t ERROR_PATH_NOT_FOUND = 3;
inline constexpr std::uint32_t ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr std::uint32_t ERROR_ACCESS_DENIED = 5;
inline constexpr std::uint32_t ERROR_INVALID_HANDLE = 6;
inline constexpr std::uint32_t ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr std::uint32_t ERROR_INVALID_ACCESS = 12;
// Texts show codes in hexadecimal, so 13 appears as "Windows Error 0xd".
inline constexpr std::uint32_t ERROR_INVALID_DATA = 13;
inline constexpr std::uint32_t ERROR_OUTOFMEMORY = 14;
inline constexpr std::uint32_t ERROR_INVALID_DRIVE = 15;
inline constexpr std::uint32_t ERROR_NOT_SAME_DEVICE = 17;
inline constexpr std::uint32_t ERROR_NO_MORE_FILES = 18;
inline constexpr std::uint32_t ERROR_WRITE_PROTECT = 19;
inline constexpr std::uint32_t ERROR_NOT_READY = 21;
inline constexpr std::uint32_t ERROR_BAD_LENGTH = 24;
inline constexpr std::uint32_t ERROR_SEEK = 25;
inline constexpr std::uint32_t ERROR_SECTOR_NOT_FOUND = 27;
inline constexpr std::uint32_t ERROR_WRITE_FAULT = 29;
inline constexpr std::uint32_t ERROR_READ_FAULT = 30;
inline constexpr std::uint32_t ERROR_SHARING_VIOLATION = 32;
inline constexpr std::uint32_t ERROR_LOCK_VIOLATION = 33;
inline constexpr std::uint32_t ERROR_WRONG_DISK = 34;
inline constexpr std::uint32_t ERROR_HANDLE_EOF = 38;
// A second disk-full code beside ERROR_DISK_FULL (112). A comparison with one of them does not
// match the other.
inline constexpr std::uint32_t ERROR_HANDLE_DISK_FULL = 39;
inline constexpr std::uint32_t ERROR_NOT_SUPPORTED = 50;
inline constexpr std::uint32_t ERROR_DUP_NAME = 52;
inline constexpr std::uint32_t ERROR_BAD_NETPATH = 53;
inline constexpr std::uint32_t ERROR_NETWORK_BUSY = 54;
inline constexpr std::uint32_t ERROR_DEV_NOT_EXIST = 55;
inline constexpr std::uint32_t ERROR_BAD_NET_RESP = 58;
inline constexpr std::uint32_t ERROR_NETNAME_DELETED = 64;
inline constexpr std::uint32_t ERROR_NETWORK_ACCESS_DENIED = 65;
inline constexpr std::uint32_t ERROR_BAD_NET_NAME = 67;
inline constexpr std::uint32_t ERROR_SHARING_PAUSED = 70;
inline constexpr std::uint32_t ERROR_REQ_NOT_ACCEP = 71;
// Distinct from ERROR_ALREADY_EXISTS (183). CreateKey compares with this one to notice that
// another process made the key file first.
inline constexpr std::uint32_t ERROR_FILE_EXISTS = 80;
inline constexpr std::uint32_t ERROR_CANNOT_MAKE = 82;
inline constexpr std::uint32_t ERROR_ALREADY_ASSIGNED = 85;
inline constexpr std::uint32_t ERROR_INVALID_PASSWORD = 86;
inline constexpr std::uint32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr std::uint32_t ERROR_DISK_CHANGE = 107;
inline constexpr std::uint32_t ERROR_DRIVE_LOCKED = 108;
inline constexpr std::uint32_t ERROR_BROKEN_PIPE = 109;
inline constexpr std::uint32_t ERROR_BUFFER_OVERFLOW = 111;
inline constexpr std::uint32_t ERROR_DISK_FULL = 112;
inline constexpr std::uint32_t ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr std::uint32_t ERROR_INVALID_NAME = 123;
inline constexpr std::uint32_t ERROR_INVALID_LEVEL = 124;
inline constexpr std::uint32_t ERROR_NO_VOLUME_LABEL = 125;
inline constexpr std::uint32_t ERROR_NEGATIVE_SEEK = 131;
inline constexpr std::uint32_t ERROR_SEEK_ON_DEVICE = 132;
inline constexpr std::uint32_t ERROR_DIR_NOT_ROOT = 144;
inline constexpr std::uint32_t ERROR_DIR_NOT_EMPTY = 145;
inline constexpr std::uint32_t ERROR_LABEL_TOO_LONG = 154;
inline constexpr std::uint32_t ERROR_BAD_PATHNAME = 161;
inline constexpr std::uint32_t ERROR_LOCK_FAILED = 167;
inline constexpr std::uint32_t ERROR_BUSY = 170;
inline constexpr std::uint32_t ERROR_ALREADY_EXISTS = 183;
inline constexpr std::uint32_t ERROR_FILENAME_EXCED_RANGE = 206;
inline constexpr std::uint32_t ERROR_META_EXPANSION_TOO_LONG = 208;
inline constexpr std::uint32_t ERROR_MORE_DATA = 234;
inline constexpr std::uint32_t ERROR_NO_MORE_ITEMS = 259;
inline constexpr std::uint32_t ERROR_DIRECTORY = 267;
inline constexpr std::uint32_t ERROR_OPERATION_ABORTED = 995;
inline constexpr std::uint32_t ERROR_SWAPERROR = 999;
inline constexpr std::uint32_t ERROR_NO_UNICODE_TRANSLATION = 1113;
inline constexpr std::uint32_t ERROR_TIMEOUT = 1460;

// HRESULTs, as the unsigned bit patterns that Windows prints.
inline constexpr std::uint32_t E_NOTIMPL = 0x80004001;
// The top bit marks failure, so an HRESULT held in a signed 32-bit integer is negative: 0x80004005
// reads as -2147467259. Convert before comparing such a value with these constants.
inline constexpr std::uint32_t E_POINTER = 0x80004003;
inline constexpr std::uint32_t E_FAIL = 0x80004005;
inline constexpr std::uint32_t E_UNEXPECTED = 0x8000FFFF;
// The facility of an HRESULT that wraps a Windows error code in its low 16 bits.
inline constexpr std::uint32_t kWin32HResultFacility = 0x80070000;
