/*
 * Holds the tool's decisions and texts, and does no file, console or environment access of its
 * own. The Windows side feeds it environment values and the bytes of the next-core file. It also
 * supplies callbacks so that ClaimProbeName can test and create names. From these, this code
 * parses numbers and the first line of the next-core file, derives session names and condition
 * notes, steps the round robin, and builds log file names and messages.
 */
#include "ToolLogic.h"

#include "Exchange.h"

#include <cstdio>

namespace Tool {

namespace {

// Only ASCII letters change, whatever the locale; bytes of 128 and above pass through as they are.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The unsigned cast counts space, tab, CR, LF and every other byte up to 32 as blank, but not
// bytes of 128 and above.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

// The result is a view into the argument, so the argument must outlive it.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlankOrControl(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlankOrControl(text.back())) text.remove_suffix(1);
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// One to eight hexadecimal digits as a 32-bit pattern.
std::optional<std::uint32_t> HexPattern(std::string_view digits) {
  // Nine digits could overflow 32 bits. An empty digit run is refused, so "0x" or "$" alone fails.
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    const int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    // Each digit shifts the pattern by four bits: "1F" gives 0x1, then 0x1F, which is 31.
    value = value << 4 | static_cast<std::uint32_t>(d);
  }
  return value;
}

// The string-to-integer conversion the tool uses for numbers from outside:
// leading blanks, a sign, then decimal digits, or (where allowed) hexadecimal
// ones after "$" or "0x". Decimal values must fit a signed 32-bit number;
// hexadecimal ones are a 32-bit pattern.
std::optional<std::int32_t> ParseInteger(std::string_view text, bool allowHex) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  bool negative = false;
  // At most one sign is taken; "--1" fails on the second '-'.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (allowHex) {
    std::size_t prefix = 0;
    if (!text.empty() && text.front() == '$') {
      prefix = 1;
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
      prefix = 2;
    }
    if (prefix != 0) {
      const std::optional<std::uint32_t> pattern = HexPattern(text.substr(prefix));
      if (!pattern) return std::nullopt;
      // A negative hex value wraps in 32 bits: "-$1" gives 0xFFFFFFFF, which is -1.
      const std::uint32_t value = negative ? 0u - *pattern : *pattern;
      return static_cast<std::int32_t>(value);
    }
  }
  // Only leading blanks are skipped, so "4 " fails on its trailing blank, and a lone sign fails
  // here.
  if (text.empty()) return std::nullopt;
  // The limit is one higher for negatives, so -2147483648 parses but 2147483648 does not. Checking
  // the limit after each digit keeps the 64-bit sum far from overflow.
  const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > limit) return std::nullopt;
  }
  // The negation is done in 64 bits, so that 2147483648 becomes INT32_MIN with no signed overflow.
  return negative ? static_cast<std::int32_t>(0 - static_cast<std::int64_t>(value)) : static_cast<std::int32_t>(value);
}

// A value from a file or the environment, quoted for a console line: bytes
// outside printable ASCII as \xNN, and a long text shortened.
std::string Quoted(std::string_view value) {
  // At most 40 input bytes are shown. An escaped byte takes four characters, so the output stays
  // bounded whatever the input.
  constexpr std::size_t kShown = 40;
  std::string out = "\"";
  for (std::size_t i = 0; i < value.size() && i < kShown; ++i) {
    const unsigned char c = static_cast<unsigned char>(value[i]);
    // The quote and the backslash are escaped too, so the output reads unambiguously; a tab shows
    // as \x09.
    if (c < 32 || c > 126 || c == '"' || c == '\\') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += value.size() > kShown ? "\"..." : "\"";
  return out;
}

std::string FileAccessMessage(std::string_view what, std::uint32_t error) {
  std::string text(what);
  text += ": File access error ";
  text += std::to_string(error);
  return text;
}

}  // namespace

// ---- Command line ---------------------------------------------------------

bool IsHelpSwitch(std::string_view firstArgument) {
  // Only exactly two characters qualify. "/h", "/H" and "/?" pass, while "/help", "/" and "-h" do
  // not.
  if (firstArgument.size() != 2 || firstArgument[0] != '/') return false;
  const char c = AsciiLower(firstArgument[1]);
  return c == '?' || c == 'h';
}

const std::string_view kHelpText =
    "\r\n"
    "Mirtavel - izbor jezgra procesora za naredni start DOS aplikacije\r\n"
    "\r\n"
    "Generise u C:\\Tmp fajl NextCPU.txt iz kojeg Start.bat iscitava podatak\r\n"
    "o narednom jezgru procesora za koji treba da se veze\r\n"
    "\r\n";

// ---- Session and conditions -----------------------------------------------

std::string SessionNameOf(std::string_view sessionVariable) {
  // The value is lowered before it is trimmed: "  RDP-Tcp#1 " gives "rdp-tcp#1".
  std::string lowered(sessionVariable);
  for (char& c : lowered) c = AsciiLower(c);
  return std::string(Trim(lowered));
}

std::string ClientNameOf(std::string_view sessionName, std::string_view clientVariable,
                         std::string_view computerVariable) {
  // In the console session the computer name is used, otherwise the client name. A blank-only name
  // gives kUnknownClient; any other name is returned untrimmed.
  const std::string_view name = sessionName == kConsoleSession ? computerVariable : clientVariable;
  return Trim(name).empty() ? std::string(kUnknownClient) : std::string(name);
}

std::string ConditionNotes(std::int32_t processorCount, bool oldSystem, std::string_view sessionName) {
  std::string notes;
  // Values below 2 give this note, 0 and negatives included.
  if (processorCount < 2) {
    notes += Exchange::kCrLf;
    notes += Exchange::kNoteSingleCore;
  }
  if (oldSystem) {
    notes += Exchange::kCrLf;
    notes += Exchange::kNoteOldSystem;
  }
  if (sessionName == kConsoleSession) {
    notes += Exchange::kCrLf;
    notes += Exchange::kNoteConsole;
  }
  return notes;
}

// A core is chosen only when there are no notes or when the console note stands alone. The console
// note together with the single-core note gives false.
bool MayChooseCore(std::string_view notes) {
  if (notes.empty()) return true;
  const std::string_view crLf = Exchange::kCrLf;
  const std::string_view console = Exchange::kNoteConsole;
  return notes.size() == crLf.size() + console.size() && notes.substr(0, crLf.size()) == crLf &&
         notes.substr(crLf.size()) == console;
}

bool IsOldSystem(std::uint32_t platformId, std::uint32_t majorVersion) {
  constexpr std::uint32_t kPlatformNt = 2;
  // Platform 2 is the Windows NT line. Major version 5 and below covers NT 5.x and earlier.
  return platformId == kPlatformNt && majorVersion <= 5;
}

// ---- The next-core file's value -------------------------------------------

std::string CutValue(std::string_view line) {
  // The value is what follows the first '=', or the whole line when there is none, cut to eight
  // characters: "cpuHex=123456789" gives "12345678".
  const std::size_t equals = line.find('=');
  const std::size_t from = equals == std::string_view::npos ? 0 : equals + 1;
  return std::string(line.substr(from, 8));
}

// Feed is called once per read chunk and keeps its state across calls, so a line split between
// chunks parses the same. Once settled it ignores further bytes. For "cpuHex=1\r\n", head_ gets
// "cpuHex" and tail_ gets "1\r"; the LF then drops the CR and settles.
bool FirstLine::Feed(std::string_view bytes) {
  // Nine characters are kept on either side of the first "=": the value
  // takes eight, and the ninth tells whether a CR in the eighth place ends
  // the line or belongs to it. Past nine, a CR before the line end could
  // only drop a character the value does not take.
  constexpr std::size_t kKept = 9;
  for (char c : bytes) {
    if (settled_) break;
    std::string& kept = seenEquals_ ? tail_ : head_;
    if (c == '\n') {
      // A CR is dropped only when it is the last kept character before the LF.
      if (!kept.empty() && kept.back() == '\r') kept.pop_back();
      settled_ = true;
    } else if (!seenEquals_ && c == '=') {
      seenEquals_ = true;
    } else if (kept.size() < kKept) {
      kept += c;
      // Nine value characters settle the line even when no LF has come yet.
      settled_ = seenEquals_ && kept.size() == kKept;
    }
  }
  return settled_;
}

std::string FirstLine::Text() const {
  if (!seenEquals_) return head_;
  // The head is cut to eight characters here, so Text is at most 18 characters long, and CutValue
  // later takes eight of the value's nine.
  return head_.substr(0, 8) + "=" + tail_;
}

// HexToInt accepts only one to eight bare hex digits, with no sign, prefix or blanks. "FFFFFFFF"
// gives -1.
std::optional<std::int32_t> HexToInt(std::string_view text) {
  const std::optional<std::uint32_t> pattern = HexPattern(text);
  if (!pattern) return std::nullopt;
  return static_cast<std::int32_t>(*pattern);
}

// NUMBER_OF_PROCESSORS may carry a sign or a "$" or "0x" prefix.
std::optional<std::int32_t> ProcessorCountOf(std::string_view text) { return ParseInteger(text, true); }

std::optional<std::int32_t> DecimalOf(std::string_view text) { return ParseInteger(text, false); }

// ---- The round robin -------------------------------------------------------

std::optional<std::uint32_t> MaskOfValue(std::string_view value) {
  const std::optional<std::int32_t> mask = HexToInt(value);
  // A mask of 0 is refused, along with anything HexToInt refuses.
  if (!mask || *mask == 0) return std::nullopt;
  return static_cast<std::uint32_t>(*mask);
}

int NextCoreAfter(int prevCore, std::int32_t processorCount) {
  // The core wraps to 0 after the last one: previous core 3 with a count of 4 gives 0, and 1 gives
  // 2. A previous core beyond the count also gives 0, and a count of 1 or less always gives 0.
  return prevCore + 1 < processorCount ? prevCore + 1 : 0;
}

// ---- The probe ---------------------------------------------------------------

std::uint32_t DrawProbeNumber(std::uint32_t seed) {
  // SplitMix64 spreads neighbouring seeds (consecutive counter readings)
  // over the whole range; the multiply-and-reject step keeps every number
  // equally likely.
  std::uint64_t state = seed;
  const auto next = [&state] {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    // The 32 bits kept are the top half of the 64-bit mix.
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
  };
  constexpr std::uint32_t range = Exchange::kProbeRange;
  // Unsigned wraparound makes 0u - range equal 2^32 - range, which leaves the same remainder as
  // 2^32. Were range 10, this would be 6.
  constexpr std::uint32_t rejectBelow = (0u - range) % range;  // 2^32 mod range
  for (;;) {
    const std::uint64_t product = std::uint64_t{next()} * range;
    // The high half of next() times range always lies below range. Low halves under rejectBelow
    // are redrawn, so no result gets an extra share; were range 10, low halves 0 to 5 are redrawn.
    if (static_cast<std::uint32_t>(product) >= rejectBelow) return static_cast<std::uint32_t>(product >> 32);
  }
}

// A fresh seed is taken for each draw. A name that inUse reports, or that create finds taken
// between the check and the creation, is skipped. Only Created ends the loop with a name, and only
// Failed ends it with nullopt.
std::optional<std::string> ClaimProbeName(const std::function<std::uint32_t()>& seed,
                                          const std::function<bool(const std::string&)>& inUse,
                                          const std::function<ProbeClaim(const std::string&)>& create) {
  for (;;) {
    std::string name = Exchange::ProbeFileName(DrawProbeNumber(seed()));
    if (inUse(name)) continue;
    switch (create(name)) {
      case ProbeClaim::Created: return name;
      case ProbeClaim::NameTaken: continue;
      case ProbeClaim::Failed: return std::nullopt;
    }
  }
}

// ---- Log and console texts --------------------------------------------------

std::string LogFileName(std::string_view logDir, std::string_view name) {
  // logDir is joined as it stands, so it must end in a backslash or be empty, which means the
  // working directory. Control bytes and characters Windows forbids in file names become '_': the
  // name "PC:1" gives "kvt_PC_1.log".
  std::string file(logDir);
  file += "kvt_";
  for (char c : name) {
    const bool unsafe = static_cast<unsigned char>(c) < 32 || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
    file += unsafe ? '_' : c;
  }
  file += ".log";
  return file;
}

std::string LogLine(std::string_view message) {
  std::string line = "kvt: ";
  line += message;
  line += Exchange::kCrLf;
  return line;
}

// The text ends in '!': error 5 gives "Greska pri upisu u Log fajl: File access error 5!".
std::string LogFailedMessage(std::uint32_t error) {
  return FileAccessMessage("Greska pri upisu u Log fajl", error) + "!";
}

std::string ReadFailedMessage(std::uint32_t error) {
  return FileAccessMessage("Greska pri citanju iz NextCPU.txt", error);
}

std::string WriteFailedMessage(std::uint32_t error) {
  return Exchange::NextCoreWriteFailedMessage(error);
}

std::string VersionFailedMessage(std::uint32_t error) {
  return "Function GetVersionEx fails, LastError = " + std::to_string(error) + " (function OSisXPorLower)";
}

std::string BadProcessorCountMessage(std::string_view value) {
  // Going through Quoted keeps control bytes in the variable from reaching the console raw.
  return "Mirtavel: NUMBER_OF_PROCESSORS " + Quoted(value) + " is not a number; no core chosen.";
}

std::string BadMaskMessage(std::string_view value) {
  return "Mirtavel: the value " + Quoted(value) + " in " + std::string(Exchange::kNextCoreFile) +
         " is not a core mask; no core chosen.";
}

std::string BadExitValueMessage(std::string_view value) {
  return "Mirtavel: the value " + Quoted(value) + " in " + std::string(Exchange::kNextCoreFile) +
         " is not a decimal number.";
}

}  // namespace Tool
