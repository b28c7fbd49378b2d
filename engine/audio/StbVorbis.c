/* The Ogg Vorbis decoder from Debian's libstb-dev headers, built into the engine (the browser
   build has no libstb to link). No pushdata or stdio API is used. */
#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_NO_STDIO
#include <stb_vorbis.h>
