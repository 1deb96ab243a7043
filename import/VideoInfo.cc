#include "import/VideoInfo.h"

#include <MediaInfo/MediaInfo.h>
#include <ZenLib/Ztring.h>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <optional>
#include <vector>

#include "import/ValueParsing.h"

namespace {

using MediaInfoLib::MediaInfo;
using MediaInfoLib::stream_t;

// Open_Buffer_Continue's status bit: MediaInfoLib has read what it needs.
constexpr size_t kParsingFinished = 0x08;
constexpr size_t kChunkLength = 64 * 1024;
// The most MediaInfoLib is handed, however often it asks to seek back.
constexpr unsigned long long kMaxBytesRead = 64ULL * 1024 * 1024;

class Descriptor {
 public:
  explicit Descriptor(const std::string& path)
      : fFd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)) {}
  ~Descriptor() {
    if (fFd >= 0) close(fFd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fFd; }

 private:
  int fFd;
};

// Feeds the file to MediaInfoLib, seeking where it asks. False when the file
// cannot be read.
bool Parse(int fd, MediaInfo* info) {
  struct stat status;
  if (fstat(fd, &status) != 0) return false;
  const auto size = static_cast<ZenLib::int64u>(status.st_size);
  info->Open_Buffer_Init(size, 0);
  std::vector<ZenLib::int8u> chunk(kChunkLength);
  unsigned long long handed = 0;
  while (handed < kMaxBytesRead) {
    const ssize_t count = read(fd, chunk.data(), chunk.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return false;
    if (count == 0) break;
    handed += static_cast<unsigned long long>(count);
    if (info->Open_Buffer_Continue(chunk.data(), static_cast<size_t>(count)) & kParsingFinished) break;
    const ZenLib::int64u seekTo = info->Open_Buffer_Continue_GoTo_Get();
    if (seekTo != static_cast<ZenLib::int64u>(-1)) {
      if (seekTo >= size || lseek(fd, static_cast<off_t>(seekTo), SEEK_SET) < 0) break;
      info->Open_Buffer_Init(size, seekTo);
    }
  }
  info->Open_Buffer_Finalize();
  return true;
}

std::string Field(MediaInfo& info, stream_t kind, const wchar_t* name) {
  return ZenLib::Ztring(info.Get(kind, 0, name)).To_UTF8();
}

std::optional<double> Number(MediaInfo& info, stream_t kind, const wchar_t* name) {
  const std::string text = Field(info, kind, name);
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || !std::isfinite(value) || value <= 0) return std::nullopt;
  return value;
}

void AddText(TypedAttributes* out, const char* name, const std::string& value) {
  const std::string text = CleanText(value);
  if (!text.empty()) out->push_back(MakeTextAttribute(name, text));
}

// The first of the General stream's fields that holds a value: MediaInfoLib
// maps MP4's atoms to its own names, but keeps most Matroska tags by their
// own ("ARTIST", "DATE").
std::string FirstField(MediaInfo& info, std::initializer_list<const wchar_t*> names) {
  for (const wchar_t* name : names) {
    std::string text = CleanText(Field(info, MediaInfoLib::Stream_General, name));
    if (!text.empty()) return text;
  }
  return {};
}

void AddNumber(TypedAttributes* out, const char* name, std::optional<int> value) {
  if (value) out->push_back(MakeInt32Attribute(name, *value));
}

// Title, artist and date under the names of songs when the container holds
// sound only (Audio:Title, Audio:Artist, Audio:Date, Audio:Year), else under
// the names every kind shares (Media:Title, Media:Artist, Media:Date); the
// album, genre and track numbers always under the song names.
void AddTags(MediaInfo& info, bool soundOnly, TypedAttributes* out) {
  AddText(out, soundOnly ? "Audio:Title" : "Media:Title", FirstField(info, {L"Title", L"Movie"}));
  AddText(out, soundOnly ? "Audio:Artist" : "Media:Artist",
          FirstField(info, {L"Performer", L"ARTIST"}));
  std::string date = FirstField(info, {L"Recorded_Date", L"DATE", L"DATE_RECORDED"});
  if (date.empty()) date = IsoFromContainerDate(FirstField(info, {L"Encoded_Date"})).value_or("");
  AddText(out, soundOnly ? "Audio:Date" : "Media:Date", date);
  if (soundOnly) AddNumber(out, "Audio:Year", YearFromDate(date));
  AddText(out, "Audio:Album", FirstField(info, {L"Album", L"ALBUM"}));
  AddText(out, "Audio:Genre", FirstField(info, {L"Genre", L"GENRE"}));
  const NumberAndTotal track = NumberAndTotalFrom(FirstField(info, {L"Track/Position"}));
  AddNumber(out, "Audio:Track", track.number);
  AddNumber(out, "Audio:TrackTotal",
            track.total ? track.total
                        : NumberAndTotalFrom(FirstField(info, {L"Track/Position_Total"})).number);
}

void AddPixels(TypedAttributes* out, const char* name, std::optional<double> value) {
  if (value && *value <= std::numeric_limits<int32>::max()) {
    out->push_back(MakeInt32Attribute(name, static_cast<int32>(*value)));
  }
}

}  // namespace

ReadOutcome ReadVideoInfo(const std::string& path) {
  const Descriptor file(path);
  if (file.Get() < 0) return ReadOutcome::Failure("cannot open the file for reading");
  MediaInfo info;
  if (!Parse(file.Get(), &info)) return ReadOutcome::Failure("the file cannot be read");
  const bool hasVideo = info.Count_Get(MediaInfoLib::Stream_Video) > 0;
  const bool hasAudio = info.Count_Get(MediaInfoLib::Stream_Audio) > 0;
  if (!hasVideo && !hasAudio) {
    return ReadOutcome::Failure("no video or audio stream found (damaged or not a media file)");
  }
  ReadOutcome outcome;
  TypedAttributes* out = &outcome.attributes;
  if (hasVideo) {
    AddPixels(out, "Media:Width", Number(info, MediaInfoLib::Stream_Video, L"Width"));
    AddPixels(out, "Media:Height", Number(info, MediaInfoLib::Stream_Video, L"Height"));
  }
  // MediaInfoLib gives durations in milliseconds.
  if (const auto duration = Number(info, MediaInfoLib::Stream_General, L"Duration")) {
    out->push_back(MakeDoubleAttribute("Media:Duration", *duration / 1000.0));
  }
  if (hasVideo) {
    // The exact ratio (30000/1001) where the stream gives one, else the
    // rate MediaInfoLib shows to three decimals.
    const auto numerator = Number(info, MediaInfoLib::Stream_Video, L"FrameRate_Num");
    const auto denominator = Number(info, MediaInfoLib::Stream_Video, L"FrameRate_Den");
    const auto rate = numerator && denominator
                          ? std::optional<double>(*numerator / *denominator)
                          : Number(info, MediaInfoLib::Stream_Video, L"FrameRate");
    if (rate) out->push_back(MakeDoubleAttribute("Video:FrameRate", *rate));
    AddText(out, "Video:Codec", Field(info, MediaInfoLib::Stream_Video, L"Format"));
  }
  if (hasAudio) AddText(out, "Audio:Codec", Field(info, MediaInfoLib::Stream_Audio, L"Format"));
  AddTags(info, !hasVideo, out);
  return outcome;
}
