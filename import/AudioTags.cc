#include "import/AudioTags.h"

#include <taglib/aifffile.h>
#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mpegfile.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegheader.h>
#include <taglib/popularimeterframe.h>
#include <taglib/tag.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tdebuglistener.h>
#include <taglib/tfilestream.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "import/ValueParsing.h"

namespace {

// TagLib reports damaged data on standard error; the reader says it once.
class QuietListener : public TagLib::DebugListener {
 public:
  void printMessage(const TagLib::String&) override {}
};

void SilenceTagLib() {
  static QuietListener listener;
  static const bool set = (TagLib::setDebugListener(&listener), true);
  (void)set;
}

// The RIFF INFO fields of a WAV file under the names TagLib's property maps use.
struct InfoField {
  const char* id;
  const char* key;
};
constexpr InfoField kInfoFields[] = {
    {"INAM", "TITLE"},       {"IART", "ARTIST"}, {"IPRD", "ALBUM"},   {"IGNR", "GENRE"},
    {"ICRD", "DATE"},        {"ICMT", "COMMENT"}, {"ITRK", "TRACKNUMBER"},
    {"IPRT", "TRACKNUMBER"},
};

// Every tag of the file as one property map. A WAV file may hold an ID3 tag
// and RIFF INFO both, and TagLib shows only one of them: the ID3 tag's
// fields win, the INFO fields fill in the rest.
TagLib::PropertyMap PropertiesOf(TagLib::File* file) {
  auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file);
  if (wav == nullptr) return file->properties();
  TagLib::PropertyMap properties;
  if (wav->hasID3v2Tag()) properties = wav->ID3v2Tag()->properties();
  if (wav->hasInfoTag()) {
    const TagLib::RIFF::Info::FieldListMap fields = wav->InfoTag()->fieldListMap();
    for (const InfoField& field : kInfoFields) {
      const auto found = fields.find(TagLib::ByteVector(field.id));
      if (found == fields.end() || found->second.isEmpty() || properties.contains(field.key)) {
        continue;
      }
      properties.insert(field.key, TagLib::StringList(found->second));
    }
  }
  return properties;
}

std::vector<std::string> ValuesOf(const TagLib::PropertyMap& properties, const char* key) {
  std::vector<std::string> values;
  const auto found = properties.find(key);
  if (found == properties.end()) return values;
  for (const TagLib::String& value : found->second) values.push_back(value.to8Bit(true));
  return values;
}

// The first value of the first key that holds one.
std::string FirstValueOf(const TagLib::PropertyMap& properties,
                         std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    for (const std::string& value : ValuesOf(properties, key)) {
      if (!CleanText(value).empty()) return value;
    }
  }
  return {};
}

void AddText(TypedAttributes* out, const char* name, const std::string& text) {
  if (!text.empty()) out->push_back(MakeTextAttribute(name, text));
}

void AddPositive(TypedAttributes* out, const char* name, long long value, bool asUnsigned) {
  if (value <= 0 || value > std::numeric_limits<int32>::max()) return;
  out->push_back(asUnsigned ? MakeUInt32Attribute(name, static_cast<uint32>(value))
                            : MakeInt32Attribute(name, static_cast<int32>(value)));
}

void AddPositive(TypedAttributes* out, const char* name, std::optional<int> value) {
  if (value) AddPositive(out, name, *value, false);
}

// A number and its total ("3/12"), the total from its own field when the
// format keeps it apart (Vorbis comments' TRACKTOTAL).
void AddNumberAndTotal(TypedAttributes* out, const TagLib::PropertyMap& properties,
                       const char* key, std::initializer_list<const char*> totalKeys,
                       const char* name, const char* totalName) {
  const NumberAndTotal parts = NumberAndTotalFrom(FirstValueOf(properties, {key}));
  AddPositive(out, name, parts.number);
  const std::optional<int> total =
      parts.total ? parts.total : NumberAndTotalFrom(FirstValueOf(properties, totalKeys)).number;
  AddPositive(out, totalName, total);
}

void AddTags(TypedAttributes* out, const TagLib::PropertyMap& properties, const TagLib::Tag* tag) {
  AddText(out, "Audio:Artist", JoinedValues(ValuesOf(properties, "ARTIST")));
  AddText(out, "Audio:Album", JoinedValues(ValuesOf(properties, "ALBUM")));
  AddText(out, "Audio:Title", JoinedValues(ValuesOf(properties, "TITLE")));
  AddText(out, "Audio:Genre", JoinedValues(ValuesOf(properties, "GENRE")));
  AddText(out, "Audio:AlbumArtist", JoinedValues(ValuesOf(properties, "ALBUMARTIST")));
  AddText(out, "Audio:Composer", JoinedValues(ValuesOf(properties, "COMPOSER")));
  AddText(out, "Audio:Comment", JoinedValues(ValuesOf(properties, "COMMENT")));
  const std::string date = CleanText(FirstValueOf(properties, {"DATE"}));
  AddText(out, "Audio:Date", date);
  if (const std::optional<int> year = YearFromDate(date)) {
    AddPositive(out, "Audio:Year", year);
  } else if (date.empty() && tag != nullptr) {
    AddPositive(out, "Audio:Year", tag->year(), false);
  }
  AddNumberAndTotal(out, properties, "TRACKNUMBER", {"TRACKTOTAL", "TOTALTRACKS"}, "Audio:Track",
                    "Audio:TrackTotal");
  AddNumberAndTotal(out, properties, "DISCNUMBER", {"DISCTOTAL", "TOTALDISCS"}, "Audio:Disc",
                    "Audio:DiscTotal");
}

// The ID3v2 tag of an MP3, WAV or AIFF file, or nullptr.
TagLib::ID3v2::Tag* Id3v2TagOf(TagLib::File* file) {
  if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file)) return mpeg->ID3v2Tag(false);
  if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file)) {
    return wav->hasID3v2Tag() ? wav->ID3v2Tag() : nullptr;
  }
  if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*>(file)) {
    return aiff->hasID3v2Tag() ? aiff->tag() : nullptr;
  }
  return nullptr;
}

// Stars, 1 to 5, from where each format keeps a rating: an ID3 POPM frame
// (the first that rates), an MP4 "rate" atom, else a RATING field of the
// property map (Vorbis comments, APE).
std::optional<int> RatingOf(TagLib::File* file, const TagLib::PropertyMap& properties) {
  if (TagLib::ID3v2::Tag* id3 = Id3v2TagOf(file)) {
    for (const TagLib::ID3v2::Frame* frame : id3->frameList("POPM")) {
      const auto* popularimeter = dynamic_cast<const TagLib::ID3v2::PopularimeterFrame*>(frame);
      if (popularimeter == nullptr) continue;
      if (const auto stars = StarsFromPopularimeter(popularimeter->rating())) return stars;
    }
  }
  if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file); mp4 != nullptr && mp4->hasMP4Tag()) {
    const TagLib::MP4::Item rate = mp4->tag()->item("rate");
    if (rate.isValid()) {
      const TagLib::StringList texts = rate.toStringList();
      if (!texts.isEmpty()) return StarsFromRatingText(texts.front().to8Bit(true));
      return StarsFromRatingText(std::to_string(rate.toInt()));
    }
  }
  return StarsFromRatingText(FirstValueOf(properties, {"RATING"}));
}

// How many frames from an MPEG stream's start are compared.
constexpr int kSampledFrames = 64;

// The bit rate an MPEG stream's frames all name (the first ones and the
// last), or 0 when they name several: the nominal rate of a CBR file, where
// TagLib's average over a LAME "Info" header comes out a little above it
// (193 for 192).
int ConstantMpegBitrate(TagLib::File* file) {
  auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file);
  if (mpeg == nullptr) return 0;
  int rate = 0;
  const auto sameRate = [&rate](const TagLib::MPEG::Header& header) {
    if (!header.isValid() || header.bitrate() <= 0) return false;
    if (rate == 0) rate = header.bitrate();
    return header.bitrate() == rate;
  };
  long offset = mpeg->firstFrameOffset();
  if (offset < 0) return 0;
  for (int frame = 0; frame < kSampledFrames; frame++) {
    const TagLib::MPEG::Header header(mpeg, offset, false);
    if (!header.isValid() || header.frameLength() <= 0) break;
    if (!sameRate(header)) return 0;
    offset += header.frameLength();
  }
  const long last = mpeg->lastFrameOffset();
  if (last >= 0 && !sameRate(TagLib::MPEG::Header(mpeg, last, false))) return 0;
  return rate;
}

// Files up to this size are read whole, in one call: TagLib then seeks and
// reads in memory instead of in dozens of small reads.
constexpr long kWholeFileBytes = 1 << 20;

// A file's bytes in memory, under the file's name (TagLib tells the format
// by the name's extension first, as for the file itself).
class NamedByteStream : public TagLib::ByteVectorStream {
 public:
  NamedByteStream(const TagLib::ByteVector& bytes, std::string name)
      : TagLib::ByteVectorStream(bytes), fName(std::move(name)) {}
  TagLib::FileName name() const override { return fName.c_str(); }

 private:
  std::string fName;
};

}  // namespace

ReadOutcome ReadAudioTags(const std::string& path) {
  SilenceTagLib();
  TagLib::FileStream stream(path.c_str(), true);
  if (!stream.isOpen()) return ReadOutcome::Failure("cannot open the file for reading");
  std::optional<NamedByteStream> inMemory;
  if (const long length = stream.length(); length >= 0 && length <= kWholeFileBytes) {
    const TagLib::ByteVector bytes = stream.readBlock(static_cast<size_t>(length));
    if (static_cast<long>(bytes.size()) == length) inMemory.emplace(bytes, path);
  }
  TagLib::IOStream* source = inMemory ? static_cast<TagLib::IOStream*>(&*inMemory) : &stream;
  TagLib::FileRef file(source, true, TagLib::AudioProperties::Average);
  if (file.isNull() || !file.file()->isValid()) {
    return ReadOutcome::Failure("not an audio file TagLib can read (damaged or unknown format)");
  }
  // Every real stream has a sample rate; TagLib finds "frames" in any bytes.
  const TagLib::AudioProperties* properties = file.audioProperties();
  if (properties == nullptr || properties->sampleRate() <= 0) {
    return ReadOutcome::Failure("no audio stream found (damaged or not audio)");
  }
  ReadOutcome outcome;
  TypedAttributes* out = &outcome.attributes;
  const TagLib::PropertyMap tags = PropertiesOf(file.file());
  AddTags(out, tags, file.tag());
  AddPositive(out, "Audio:Rating", RatingOf(file.file(), tags));
  if (const int milliseconds = properties->lengthInMilliseconds(); milliseconds > 0) {
    // Rounded to the nearest second, as players show it.
    out->push_back(MakeTextAttribute("Audio:Length", LengthText((milliseconds + 500LL) / 1000)));
    out->push_back(MakeDoubleAttribute("Media:Duration", milliseconds / 1000.0));
  }
  const int constantRate = ConstantMpegBitrate(file.file());
  AddPositive(out, "Audio:Bitrate", constantRate > 0 ? constantRate : properties->bitrate(), true);
  AddPositive(out, "Audio:SampleRate", properties->sampleRate(), true);
  AddPositive(out, "Audio:Channels", properties->channels(), false);
  return outcome;
}
