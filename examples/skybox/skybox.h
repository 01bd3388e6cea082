// The skybox example's state: one static record, zero at start.
#pragma once

#include <GL/gl.h>

struct SkyboxExample {
    GLuint sky[6];      // DrawSkybox's slots: -x, +x, +y, -y, +z, -z
    GLuint normalMap;   // the bricks' normals, computed from their heights
    GLuint colourMap;   // the bricks' colours
    GLuint normalizer;  // the normalisation cube map
    float yaw;          // degrees the camera has turned right
    float pitch;        // degrees it looks down, -80 to 80
    float lightAngle;   // degrees the light has gone round the wall
};

inline constexpr SkyboxExample InitialSkyboxExample = {};

extern SkyboxExample skybox;
