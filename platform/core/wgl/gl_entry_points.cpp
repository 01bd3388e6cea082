// Which GL entry points the current context offers: core names always,
// an extension's names only when the driver lists the extension.
#include "gl_entry_points.h"

#include <GL/gl.h>

#include <cstring>
#include <string>

#include "shared/extension_words.h"

namespace oglw::plat {
namespace {

// Known entry points of the extensions a 1.x program asks for. A name not
// listed here, with a vendor suffix, needs some extension of that vendor.
struct EntryFamily {
    const char* prefix;
    const char* suffix;
    const char* extension;
};
constexpr EntryFamily kFamilies[] = {
    {"glMultiTexCoord", "ARB", "GL_ARB_multitexture"},
    {"glActiveTexture", "ARB", "GL_ARB_multitexture"},
    {"glClientActiveTexture", "ARB", "GL_ARB_multitexture"},
    {"glCompressedTex", "ARB", "GL_ARB_texture_compression"},
    {"glGetCompressedTexImage", "ARB", "GL_ARB_texture_compression"},
    {"glSampleCoverage", "ARB", "GL_ARB_multisample"},
    {"glLoadTransposeMatrix", "ARB", "GL_ARB_transpose_matrix"},
    {"glMultTransposeMatrix", "ARB", "GL_ARB_transpose_matrix"},
    {"glPointParameter", "ARB", "GL_ARB_point_parameters"},
    {"glPointParameter", "EXT", "GL_EXT_point_parameters"},
    {"glWindowPos", "ARB", "GL_ARB_window_pos"},
    {"glBindBuffer", "ARB", "GL_ARB_vertex_buffer_object"},
    {"glBufferData", "ARB", "GL_ARB_vertex_buffer_object"},
    {"glBufferSubData", "ARB", "GL_ARB_vertex_buffer_object"},
    {"glGenBuffers", "ARB", "GL_ARB_vertex_buffer_object"},
    {"glDeleteBuffers", "ARB", "GL_ARB_vertex_buffer_object"},
    {"glMapBuffer", "ARB", "GL_ARB_vertex_buffer_object"},
    {"glUnmapBuffer", "ARB", "GL_ARB_vertex_buffer_object"},
    {"glBlendColor", "EXT", "GL_EXT_blend_color"},
    {"glBlendEquation", "EXT", "GL_EXT_blend_minmax"},
    {"glBlendFuncSeparate", "EXT", "GL_EXT_blend_func_separate"},
    {"glLockArrays", "EXT", "GL_EXT_compiled_vertex_array"},
    {"glUnlockArrays", "EXT", "GL_EXT_compiled_vertex_array"},
    {"glDrawRangeElements", "EXT", "GL_EXT_draw_range_elements"},
    {"glTexImage3D", "EXT", "GL_EXT_texture3D"},
    {"glTexSubImage3D", "EXT", "GL_EXT_texture3D"},
    {"glFogCoord", "EXT", "GL_EXT_fog_coord"},
    {"glSecondaryColor", "EXT", "GL_EXT_secondary_color"},
    {"glMultiDraw", "EXT", "GL_EXT_multi_draw_arrays"},
    {"glActiveStencilFace", "EXT", "GL_EXT_stencil_two_side"},
    {"glGenerateMipmap", "EXT", "GL_EXT_framebuffer_object"},
    {"glCheckFramebufferStatus", "EXT", "GL_EXT_framebuffer_object"},
};

}  // namespace

bool ContextOffersEntryPoint(std::string_view name) {
    const std::string_view suffix = VendorSuffix(name);
    if (suffix.empty()) return true;
    const char* extensions = (const char*)glGetString(GL_EXTENSIONS);
    if (!extensions) return false;  // no current context to ask
    for (const auto& f : kFamilies)
        if (name.substr(0, std::strlen(f.prefix)) == f.prefix && name.ends_with(f.suffix))
            return HasWord(extensions, f.extension);
    return std::string_view(extensions).find("GL_" + std::string(suffix) + "_") != std::string_view::npos;
}

}  // namespace oglw::plat
