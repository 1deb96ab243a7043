#include "import/AudioTags.h"

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tdebuglistener.h>
#include <taglib/tfilestream.h>

#include <limits>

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

void AddText(TypedAttributes* out, const char* name, const TagLib::String& value) {
  const std::string text = CleanText(value.to8Bit(true));
  if (!text.empty()) out->push_back(MakeTextAttribute(name, text));
}

void AddPositive(TypedAttributes* out, const char* name, long long value, bool asUnsigned) {
  if (value <= 0 || value > std::numeric_limits<int32>::max()) return;
  out->push_back(asUnsigned ? MakeUInt32Attribute(name, static_cast<uint32>(value))
                            : MakeInt32Attribute(name, static_cast<int32>(value)));
}

}  // namespace

ReadOutcome ReadAudioTags(const std::string& path) {
  SilenceTagLib();
  TagLib::FileStream stream(path.c_str(), true);
  if (!stream.isOpen()) return ReadOutcome::Failure("cannot open the file for reading");
  TagLib::FileRef file(&stream, true, TagLib::AudioProperties::Average);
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
  if (const TagLib::Tag* tag = file.tag()) {
    AddText(out, "Audio:Artist", tag->artist());
    AddText(out, "Audio:Album", tag->album());
    AddText(out, "Audio:Title", tag->title());
    AddText(out, "Audio:Genre", tag->genre());
    AddPositive(out, "Audio:Year", tag->year(), false);
    AddPositive(out, "Audio:Track", tag->track(), false);
  }
  if (properties->lengthInMilliseconds() > 0) {
    // Rounded to the nearest second, as players show it.
    out->push_back(MakeTextAttribute(
        "Audio:Length", LengthText((properties->lengthInMilliseconds() + 500LL) / 1000)));
  }
  AddPositive(out, "Audio:Bitrate", properties->bitrate(), true);
  AddPositive(out, "Audio:SampleRate", properties->sampleRate(), true);
  AddPositive(out, "Audio:Channels", properties->channels(), false);
  return outcome;
}
