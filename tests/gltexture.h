// Reading textures back, for any test whose GL context is current: the
// offscreen harness's and the canvas's alike. Needs GL only, not EGL.
#ifndef CORVANE_TESTS_GLTEXTURE_H
#define CORVANE_TESTS_GLTEXTURE_H

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gltesting {

struct TextureInfo {
  GLint width = 0, height = 0, internalFormat = 0;
};

// Level 0 of a 2-D texture; binds it on texture unit 0.
inline TextureInfo textureInfo(GLuint texture) {
  TextureInfo info;
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &info.width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &info.height);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &info.internalFormat);
  return info;
}

// Level 0 of a 2-D texture as RGBA bytes, row 0 first.
inline std::vector<std::uint8_t> textureImage(GLuint texture) {
  const TextureInfo info = textureInfo(texture);
  std::vector<std::uint8_t> out(std::size_t(info.width > 0 ? info.width : 0) * (info.height > 0 ? info.height : 0) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (!out.empty()) glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  return out;
}

}  // namespace gltesting

#endif
