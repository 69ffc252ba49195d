/*
 * Paints the background at the start of a frame, either as a quad shaded from a dark bottom edge
 * to the full colour at the top, or by clearing to the colour. Only the uniform mode uses alpha.
 */
#include "viewer/backgroundgl.h"

#include <GL/gl.h>

// Default colour is (85, 170, 255, 255), drawn as a gradient.
BackgroundGL::BackgroundGL() : color(4), gradientEnabled(true) {
  color[0] = 85;
  color[1] = 170;
  color[2] = 255;
  color[3] = 255;
}

void BackgroundGL::glDraw() const {
  const int r = color[0], g = color[1], b = color[2], a = color[3];
  if (gradientEnabled) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    // The quad covers the whole colour buffer, so only depth is cleared.
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    // Depth writes are off while drawing the quad, so it leaves no depth values for the scene to
    // test against.
    glDepthMask(GL_FALSE);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_QUADS);
    // The bottom vertices get a third of each channel (255 becomes 85), and the top ones get the
    // full value.
    glColor3ub(static_cast<GLubyte>(r / 3), static_cast<GLubyte>(g / 3), static_cast<GLubyte>(b / 3));
    glVertex2s(-1, -1);
    glVertex2s(1, -1);
    glColor3ub(static_cast<GLubyte>(r), static_cast<GLubyte>(g), static_cast<GLubyte>(b));
    glVertex2s(1, 1);
    glVertex2s(-1, 1);
    glEnd();
    glDepthMask(GL_TRUE);
    glEnable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
  } else {
    glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
}
