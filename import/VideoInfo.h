// VideoInfo: the streams of a video file or other container (MP4, MOV,
// Matroska, WebM, AVI, MPEG-TS, ...), read with MediaInfoLib: Media:Width,
// Media:Height (LONG, pixels), Media:Duration (DBLE, seconds),
// Video:FrameRate (DBLE, frames per second), Video:Codec and Audio:Codec
// (CSTR, the format's name: "AVC", "VP9", "AAC", "Opus"). Only the first
// video and audio stream count. The container's tags: Media:Title,
// Media:Artist, Media:Date (CSTR; the date as the tag holds it, else the
// container's time stamp as ISO 8601 in UTC), or for a container of sound
// only (Matroska or WebM audio, an MP4 without video) Audio:Title,
// Audio:Artist, Audio:Date and Audio:Year as songs have them; Audio:Album,
// Audio:Genre (CSTR), Audio:Track, Audio:TrackTotal (LONG) for both. What the file does not hold is left out; a
// file in which MediaInfoLib finds no video and no audio stream is an
// error. Reads the file itself (any name, no conversion) and hands
// MediaInfoLib its bytes. Safe on several threads for different files.
#pragma once

#include <string>

#include "import/ContentReader.h"

ReadOutcome ReadVideoInfo(const std::string& path);
