// AudioTags: the tags and stream properties of an audio file, read with
// TagLib (MP3, Ogg Vorbis, Opus, FLAC, M4A/AAC, WAV, AIFF, ...):
// Audio:Artist, Audio:Album, Audio:Title, Audio:Genre (CSTR), Audio:Year,
// Audio:Track (LONG), Audio:Length (CSTR "M:SS"), Audio:Bitrate (ULNG,
// kbit/s), Audio:SampleRate (ULNG, Hz), Audio:Channels (LONG). Tags that are
// empty or zero are left out. Opens the file read-only. Safe on several
// threads for different files.
#pragma once

#include <string>

#include "import/ContentReader.h"

ReadOutcome ReadAudioTags(const std::string& path);
