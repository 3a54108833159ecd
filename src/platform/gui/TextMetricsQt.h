// Private to the platform layer: the Qt font behind a TTextMetrics, for
// the renderers that draw what was measured with it. The figures are the
// face's design metrics, read once per character at a pixel size of one
// em in font units (whole font units, unhinted, not kerned) and scaled, so
// that a text measured at 96 pixels to the inch takes the same room,
// scaled, on a printer or in a PDF; a renderer draws the glyphs at the
// advances TextMetricsGlyphs gives (a QGlyphRun of the raw font at
// PixelSize).
#pragma once

#include <QFont>
#include <QRawFont>
#include <QVector>

#include <unordered_map>

#include "platform/gui/TextMetrics.h"

struct TTextMetricsImpl {
  QFont Font;        // the face, style and point size
  QRawFont Raw;      // the face at one em in font units
  double PixelSize;  // point size x resolution / 72
  double Scale;      // pixels per font unit
  struct TGlyph {
    quint32 Index;
    double Advance;  // pixels
  };
  std::unordered_map<char32_t, TGlyph> Glyphs;
  const TGlyph& Glyph(char32_t Code);
};

inline const QFont& TextMetricsFont(const TTextMetrics& Metrics) { return Metrics.Impl().Font; }
inline const QRawFont& TextMetricsRawFont(const TTextMetrics& Metrics) { return Metrics.Impl().Raw; }
// The glyphs of a text, one per character, and their advances in pixels at
// the metrics' resolution.
void TextMetricsGlyphs(const TTextMetrics& Metrics, const QString& Text, QVector<quint32>& Glyphs,
                       QVector<QPointF>& Advances);
