// The record of C:\Tmp\Snapshot.res. The service writes one per ntvdm.exe
// process on request; readers outside the service (the snapshot reader,
// administrators' scripts) parse the same bytes. The layout is a contract
// with those readers: every offset below is fixed and checked at compile time.
//
// Plain C++ only: this compiles natively for the unit tests as well.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Exchange {

// A short string of capacity N: one length byte (0..N), then N bytes of
// which the first `length` are the text and the rest stay zero.
template <std::size_t N>
struct TShortString {
  static constexpr std::size_t kCapacity = N;
  std::uint8_t length;
  char chars[N];

  // Stores text cut to the capacity; the bytes after it become zero.
  void Assign(std::string_view text) {
    const std::size_t n = text.size() < N ? text.size() : N;
    length = static_cast<std::uint8_t>(n);
    for (std::size_t i = 0; i < N; ++i) chars[i] = i < n ? text[i] : '\0';
  }
};

// The counts of ntvdm.exe processes per core index; the service handles at
// most this many cores.
inline constexpr int kCoreSlots = 32;
using TCoreCounts = std::array<std::int32_t, kCoreSlots>;

struct TSnapshotRecord {
  TShortString<7> SeqText;          // "    1. ": sequence number and ". ", right-aligned
  TShortString<11> CoreText;        // core index, right-aligned
  TShortString<9> MaskText;         // affinity mask, at least 4 hex digits, right-aligned
  TShortString<15> UserName;        // user of the process's session
  TShortString<15> ClientName;      // client computer (the computer name on the console)
  TShortString<9> PidText;          // process id, right-aligned
  TShortString<11> WinStationName;  // window station of the session
  TShortString<12> ConnectState;    // "Active", "Disconnected", ...
  TShortString<15> ClientAddress;   // dotted IPv4 or a descriptive text
  std::uint8_t Gap[3];              // always zero
  std::int32_t Counts[kCoreSlots];  // per-core counts right after this process was counted
};

inline constexpr std::size_t kSnapshotRecordSize = 244;

// The file is the records' memory image, so the counts are little-endian
// only because every build of the service is.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "snapshot counts are little-endian");
static_assert(sizeof(TSnapshotRecord) == kSnapshotRecordSize);
static_assert(offsetof(TSnapshotRecord, SeqText) == 0);
static_assert(offsetof(TSnapshotRecord, CoreText) == 8);
static_assert(offsetof(TSnapshotRecord, MaskText) == 20);
static_assert(offsetof(TSnapshotRecord, UserName) == 30);
static_assert(offsetof(TSnapshotRecord, ClientName) == 46);
static_assert(offsetof(TSnapshotRecord, PidText) == 62);
static_assert(offsetof(TSnapshotRecord, WinStationName) == 72);
static_assert(offsetof(TSnapshotRecord, ConnectState) == 84);
static_assert(offsetof(TSnapshotRecord, ClientAddress) == 97);
static_assert(offsetof(TSnapshotRecord, Gap) == 113);
static_assert(offsetof(TSnapshotRecord, Counts) == 116);
static_assert(sizeof(TSnapshotRecord::Counts) == 128);

// Where each text field lies, for readers that walk the raw bytes.
struct SnapshotTextField {
  std::string_view name;
  std::size_t offset;
  std::size_t capacity;
};
inline constexpr std::array<SnapshotTextField, 9> kSnapshotTextFields = {{
    {"SeqText", offsetof(TSnapshotRecord, SeqText), decltype(TSnapshotRecord::SeqText)::kCapacity},
    {"CoreText", offsetof(TSnapshotRecord, CoreText), decltype(TSnapshotRecord::CoreText)::kCapacity},
    {"MaskText", offsetof(TSnapshotRecord, MaskText), decltype(TSnapshotRecord::MaskText)::kCapacity},
    {"UserName", offsetof(TSnapshotRecord, UserName), decltype(TSnapshotRecord::UserName)::kCapacity},
    {"ClientName", offsetof(TSnapshotRecord, ClientName), decltype(TSnapshotRecord::ClientName)::kCapacity},
    {"PidText", offsetof(TSnapshotRecord, PidText), decltype(TSnapshotRecord::PidText)::kCapacity},
    {"WinStationName", offsetof(TSnapshotRecord, WinStationName), decltype(TSnapshotRecord::WinStationName)::kCapacity},
    {"ConnectState", offsetof(TSnapshotRecord, ConnectState), decltype(TSnapshotRecord::ConnectState)::kCapacity},
    {"ClientAddress", offsetof(TSnapshotRecord, ClientAddress), decltype(TSnapshotRecord::ClientAddress)::kCapacity},
}};
inline constexpr std::size_t kSnapshotCountsOffset = offsetof(TSnapshotRecord, Counts);

}  // namespace Exchange
