#pragma once
// stb_vorbis's decoder (compiled once, in StbVorbis.c), for the compressed sounds.
extern "C" int stb_vorbis_decode_memory(const unsigned char* mem, int len, int* channels,
                                        int* sample_rate, short** output);
