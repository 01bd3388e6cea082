// Sprite batches: many textured quads drawn at the cost of plain GL.
//
// Every sprite, animation frame and glyph is drawn by DrawTexturedQuad, which
// on its own sets the texturing state, binds the texture, sets its filters
// and draws one quad in a glBegin/glEnd pair of its own, then clears the
// state again. Between BeginSpriteBatch and EndSpriteBatch the same draws
// (DrawTexturedQuad, DrawSpriteInstance, DrawAnimation, DrawCurrentAnimation,
// DrawGlyphText) set that state once and add their quads to one
// glBegin(GL_QUADS)/glEnd pair per run of draws with the same texture, in
// the order they were asked for.
//
// What the batch guarantees: the pixels are the ones the same draws give
// outside a batch, and when the batch is flushed or ended GL is in the state
// those draws would have left (GL_TEXTURE_2D disabled, the last texture
// bound with nearest filters, the same matrices). Each quad uses the matrix,
// colour, blending and other state in force when its run was opened.
//
// What a caller may do between two draws of a batch: a run is an open
// glBegin/glEnd pair, so only the calls GL accepts inside one, above all
// glColor* (the next quad is modulated by the new colour, as it would be
// outside a batch). Before any other GL call (blending, depth, matrices,
// textures, glGet*, glGetError) and before any framework procedure other
// than the draws above, call FlushSpriteBatch: it closes the open run and
// leaves GL as the draws would have, and the next draw sets everything it
// needs again, never relying on state a caller may have changed since.
// BeginOverlay2D, EndOverlay2D, DrawTextAt and DrawTextAtRasterPos flush on
// their own. A batch is ended before the frame is shown (SwapBuffers).
#pragma once

#include <cstdint>

// Opens a batch; inside one, another call does nothing.
void BeginSpriteBatch();
// Closes the open run (if any) and clears the batch's state; the batch stays
// open. Outside a batch it does nothing.
void FlushSpriteBatch();
// Flushes and closes the batch; outside one it does nothing.
void EndSpriteBatch();
// 1 between BeginSpriteBatch and EndSpriteBatch, else 0.
int32_t SpriteBatchOpen();
