// AudioTags: the tags and stream properties of an audio file, read with
// TagLib's property map (MP3, Ogg Vorbis, Opus, FLAC, M4A/AAC, WAV with ID3
// or RIFF INFO, AIFF, ...): Audio:Artist, Audio:Album, Audio:Title,
// Audio:Genre, Audio:AlbumArtist, Audio:Composer, Audio:Comment, Audio:Date
// (CSTR; several values joined with "; "), Audio:Year, Audio:Track,
// Audio:TrackTotal, Audio:Disc, Audio:DiscTotal, Audio:Rating (LONG; stars,
// 1 to 5, from ID3 POPM, Vorbis RATING or MP4 "rate"), Audio:Length (CSTR
// "H:MM:SS"), Media:Duration (DBLE, seconds), Audio:Bitrate (ULNG, kbit/s),
// Audio:SampleRate (ULNG, Hz), Audio:Channels (LONG). Tags that are empty
// or zero are left out. Opens the file read-only. Safe on several threads
// for different files.
#pragma once

#include <string>

#include "import/ContentReader.h"

ReadOutcome ReadAudioTags(const std::string& path);
