// The fonts of the program's windows. The designs name Windows fonts ("微软雅黑", "宋体",
// "MS Sans Serif"); each family list goes on to installed fonts of the same kind, so the
// Chinese texts come out in a proper CJK face on every desktop. Each list is resolved once to
// the one installed family the fonts use (the first that writes Chinese, else the first
// installed), so that Qt sets up one font engine instead of one per name.
#pragma once
#include <QFont>

// "微软雅黑" (Microsoft YaHei), a sans-serif CJK face, in pixels.
QFont YaHeiFont(int pixelSize, bool bold = false);
// "宋体" (SimSun), a serif CJK face, in pixels.
QFont SongFont(int pixelSize);
// "MS Sans Serif" for the quote window, in points.
QFont SansSerifFont(int pointSize);
