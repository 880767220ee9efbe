#pragma once
// Puts a label's pixels on screen: the outline (when it has one), then the
// text over it, two quads of one texture.
#include "engine/core/math.h"

namespace engine {

class FrameBuilder;
class TextLabel;

// `toFrame` maps the label's local space (y up) into the frame's units;
// `topLeft` is the block's top-left corner in local space and `localPerPixel`
// how much local space one pixel of the label spans. A label drawn unrotated
// at its own pixel size lands on whole pixels, as it was drawn for them.
// The outline's alpha is multiplied by the text's, so fading a label fades
// its outline too.
void AddLabelQuads(FrameBuilder& frame, TextLabel& label, const Affine2& toFrame, Vec2 topLeft,
                   float localPerPixel, Color text, Color outline);

}  // namespace engine
