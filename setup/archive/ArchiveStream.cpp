/*
 * Implements TWinFile, a framework stream over a Win32 file handle. Every open method first closes
 * any handle already held and records the file name only on success. Read and Write loop over
 * chunks until the count is done, a call fails or no bytes move. Seek, Size and SetSize act on the
 * file pointer and end of file. The date stamp converts between the last-write FILETIME and a
 * packed local MS-DOS date and time.
 */
#include "ArchiveStream.h"

#include <windows.h>

#include <algorithm>

namespace setup {

bool TWinFile::Open(const std::string& FileName, TFileOpen Mode) {
  Close();
  // By default the file must exist and is opened for reading, with others free to read and write
  // it meanwhile.
  DWORD access = GENERIC_READ, share = FILE_SHARE_READ | FILE_SHARE_WRITE, disposition = OPEN_EXISTING;
  if (Mode == TFileOpen::ReadWrite) access |= GENERIC_WRITE;
  // Create replaces any existing file, and others may only read it while it is open.
  if (Mode == TFileOpen::Create) {
    access |= GENERIC_WRITE;
    share = FILE_SHARE_READ;
    disposition = CREATE_ALWAYS;
  }
  FHandle.Reset(CreateFileA(FileName.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!FHandle) return false;
  FFileName = FileName;
  return true;
}

bool TWinFile::CreateNew(const std::string& FileName) {
  return OpenFileOnDisk(FileName, GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL);
}

bool TWinFile::OpenExclusive(const std::string& FileName) {
  return OpenFileOnDisk(FileName, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
}

bool TWinFile::OpenFileOnDisk(const std::string& FileName, uint32_t Access, uint32_t Share, uint32_t Disposition,
                            uint32_t Flags) {
  Close();
  FHandle.Reset(CreateFileA(FileName.c_str(), Access, Share, nullptr, Disposition, Flags, nullptr));
  if (!FHandle) return false;
  // A device name (NUL, CON, COM1 ...) opens the device, which is no file.
  if (GetFileType(FHandle.Get()) != FILE_TYPE_DISK) {
    Close();
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  FFileName = FileName;
  return true;
}

void TWinFile::Close() {
  FHandle.Reset();
}

fw::TFileHandle TWinFile::ReleaseHandle() {
  return std::move(FHandle);
}

size_t TWinFile::Read(void* Buffer, size_t Count) {
  size_t total = 0;
  while (FHandle.Valid() && total < Count) {
    // Each call moves at most 1 << 30 bytes, which keeps the count within a DWORD; a 3 GiB Count
    // takes three calls.
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(Count - total, 1u << 30)), done = 0;
    // A zero-byte transfer (end of file) ends the loop, so the total returned can fall short of
    // Count.
    if (!ReadFile(FHandle.Get(), static_cast<char*>(Buffer) + total, chunk, &done, nullptr) || done == 0) break;
    total += done;
  }
  return total;
}

size_t TWinFile::Write(const void* Buffer, size_t Count) {
  size_t total = 0;
  while (FHandle.Valid() && total < Count) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(Count - total, 1u << 30)), done = 0;
    if (!WriteFile(FHandle.Get(), static_cast<const char*>(Buffer) + total, chunk, &done, nullptr) || done == 0) break;
    total += done;
  }
  return total;
}

int64_t TWinFile::Seek(int64_t Offset, fw::TSeekOrigin Origin) {
  if (!FHandle.Valid()) return -1;
  LARGE_INTEGER distance, result;
  distance.QuadPart = Offset;
  // Any origin other than beginning or current is taken as the end.
  DWORD method = Origin == fw::soBeginning ? FILE_BEGIN : Origin == fw::soCurrent ? FILE_CURRENT : FILE_END;
  if (!SetFilePointerEx(FHandle.Get(), distance, &result, method)) return -1;
  return result.QuadPart;
}

int64_t TWinFile::Size() {
  LARGE_INTEGER size;
  if (!FHandle.Valid() || !GetFileSizeEx(FHandle.Get(), &size)) return -1;
  return size.QuadPart;
}

void TWinFile::SetSize(int64_t NewSize) {
  int64_t here = Position();
  // Truncate cuts at the current position, so the seek to NewSize has to succeed first.
  if (Seek(NewSize, fw::soBeginning) != NewSize || !Truncate()) throw fw::EStreamError("Stream write error");
  // The old position comes back, clamped when the file shrank: position 500 with a new size of 200
  // ends at 200.
  Seek(std::min(here, NewSize), fw::soBeginning);
}

bool TWinFile::Truncate() {
  return FHandle.Valid() && SetEndOfFile(FHandle.Get());
}

uint32_t TWinFile::DosDateTime() {
  FILETIME written, local;
  WORD date = 0, time = 0;
  if (!FHandle.Valid() || !GetFileTime(FHandle.Get(), nullptr, nullptr, &written) ||
      !FileTimeToLocalFileTime(&written, &local) || !FileTimeToDosDateTime(&local, &date, &time))
    return 0;
  // The date takes the high 16 bits and the time the low 16.
  return (static_cast<uint32_t>(date) << 16) | time;
}

bool TWinFile::SetDosDateTime(uint32_t Value) {
  FILETIME local, written;
  // Value is unpacked the same way DosDateTime packs it.
  return FHandle.Valid() && DosDateTimeToFileTime(static_cast<WORD>(Value >> 16), static_cast<WORD>(Value), &local) &&
         LocalFileTimeToFileTime(&local, &written) && SetFileTime(FHandle.Get(), nullptr, nullptr, &written);
}

}  // namespace setup
