// The stb implementations the game uses, compiled once for the browser build (the desktop
// links Debian's libstb).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>
// Without STB_VORBIS_HEADER_ONLY the header carries the decoder itself.
#include <stb/stb_vorbis.h>
