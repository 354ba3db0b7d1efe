#pragma once
// The pieces the aircraft's operation names and fault texts are made of.
// Each piece is a string literal, so a name or text built of them is still
// one literal: "SimulationSystem::CPlane::init" is PLANE_METHOD("init").

// The full name of an operation of the aircraft.
#define PLANE_METHOD(name) "SimulationSystem::CPlane::" name
// The opening of a text that names the operation it comes from.
#define PLANE_ERROR_INSIDE(call) "Error inside CPlane::" call ":\n\n"

// The aircraft's model or class name closing a text: after a blank line
// (NOTE) or on the next line (LINE).
#define PLANE_MODEL_NOTE "\n\nAirplane model name: \"%s\""
#define PLANE_MODEL_LINE "\nAirplane model name: \"%s\""
#define PLANE_CLASS_NOTE "\n\nAirplane class name: \"%s\""

// The openings of the data-file texts: the file name, then the block.
#define PLANE_FILE_NAME "File name:\n\"%s\"\n\n"
#define PLANE_PROTECTION_PART PLANE_FILE_NAME "Block [PlanePartProtection]:\nPartName = \"%s\"\n\n"
#define PLANE_PROTECTION_BOX_PART                                                                                    \
    PLANE_FILE_NAME "Block [PlanePartProtection]/[SphereHitProtectionBox]:\nPartName = \"%s\"\n\n"
#define PLANE_LINKS_SURFACE PLANE_FILE_NAME "Block: [%s]\nControlSurface: [%s=%i]\n\n"
#define PLANE_LINKS_SURFACE_NAMED PLANE_FILE_NAME "Block: [%s]\nControlSurface = \"%s\"\n\n"
