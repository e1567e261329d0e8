#pragma once

// Numbers of the resources in Grixrete.rc; plain macros, so the resource compiler reads
// them too.
#define GRIX_ICON 1
#define GRIX_BANNER 101
#define GRIX_FONT_BOLD 102
#define GRIX_FONT_BOLD_ITALIC 103
