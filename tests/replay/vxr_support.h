// Shared by the replay file tests: a record written out field by field (the
// pad walks as their bits), a sound header, and whole files made of records.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "engine/frame_input.h"
#include "replay/vxr_file.h"

// "clock 1000 event 0 walk 0 pointer 1,2 mouse 0 pad 0x00000000,0x3f800000 buttons 0":
// two records are equal when these are.
std::string record_text(const frame_input& input);

// A sound header without a submission: rules version 1, build "1.0.0".
vxr_header sample_header();

// The same with a submission of `name` (the header's score made 1230).
vxr_header submitted_header(const std::string& name);

// The whole file of `records` under `header`; fails the calling test (and
// returns an empty file) when the encoder or the header is refused.
std::vector<uint8_t> file_of(const vxr_header& header, const std::vector<frame_input>& records);

// Every record of a file, read back through check_vxr and a decoder; the
// refusal's message in `why` (empty when read whole).
std::vector<frame_input> records_of(const std::vector<uint8_t>& file, std::string& why);

// A record at `clock` with every other field at rest.
frame_input at_clock(uint32_t clock);
