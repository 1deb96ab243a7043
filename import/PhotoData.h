// PhotoData: the size, camera data and captions of an image, read with
// Exiv2 (JPEG, PNG, TIFF, WebP, HEIF/AVIF and the camera raw formats Exiv2
// knows) from its EXIF, XMP and IPTC data, EXIF first and the others filling
// in what it lacks: Media:Width,
// Media:Height (LONG, pixels), Photo:Make, Photo:Model (CSTR), Photo:Taken
// (CSTR, ISO 8601), Photo:Exposure (DBLE, seconds), Photo:FNumber (DBLE),
// Photo:ISO (LONG), Photo:FocalLength (DBLE, mm), Photo:Orientation (LONG,
// EXIF's 1 to 8), Photo:Latitude, Photo:Longitude (DBLE, decimal degrees,
// south and west negative), Photo:Altitude (DBLE, metres, below sea level
// negative), Photo:Rating (LONG, 1 to 5), Photo:Title, Photo:Description,
// Photo:Keywords, Photo:Artist, Photo:Copyright, Photo:Lens (CSTR; several
// values joined with "; "). What the image does not hold is left out.
// Opens the file read-only. Safe on several threads for different files.
#pragma once

#include <string>

#include "import/ContentReader.h"

ReadOutcome ReadPhotoData(const std::string& path);
