// A brick wall lit per pixel inside a skybox.
//
// The wall's normals come from a height map (CreateNormalMap). Every frame
// the direction from each corner to the light goes in as a cube-map texture
// coordinate; the normalisation cube map turns it into a unit vector at every
// pixel, and the texture combiners take its dot product with the normal map
// (GL 1.3's DOT3) and modulate the bricks' colours with it. The mouse turns
// the camera, the light circles the wall, Escape quits.
#include "skybox.h"

#include <GL/gl.h>
#include <GL/glext.h>  // the GL 1.3 names: texture units, combiners, cube maps

#include <oglw/image/generated_textures.h>
#include <oglw/image/image.h>
#include <oglw/input/input.h>
#include <oglw/math3d/skybox.h>
#include <oglw/math3d/vec3.h>
#include <oglw/shell/gl_setup.h>
#include <oglw/shell/shell.h>

SkyboxExample skybox = InitialSkyboxExample;

// DrawSkybox's slots, in order.
static const char* const kSkyPictures[6] = {"sky_negx.bmp", "sky_posx.bmp", "sky_posy.bmp",
                                            "sky_negy.bmp", "sky_posz.bmp", "sky_negz.bmp"};
static const float kDegreesPerCount = 0.25f;  // mouse sensitivity
static const float kWallDistance = 3.0f;      // straight ahead at the start
static const float kWallHalfSize = 1.2f;
static const float kBrickTiles = 3.0f;   // the brick tile repeats 3 x 3 times
static const float kLightRadius = 1.2f;  // the light's circle, in front of the wall
static const float kLightHeight = 0.4f;  // how far in front
static const float kLightDegreesPerSecond = 60.0f;
static const float kBumpiness = 2.5f;  // CreateNormalMap's bumpZ: smaller is steeper

// The six sky pictures as a texture set; all must be square and of one size.
static int32_t LoadSky() {
    Image faces[6] = {};
    const void* blocks[6] = {};
    int32_t ok = 1;
    for (int i = 0; i < 6; ++i) {
        ok = ok && LoadBmpImage(kSkyPictures[i], &faces[i], -1) && faces[i].width == faces[0].width &&
             faces[i].height == faces[0].width;
        blocks[i] = faces[i].pixels;
    }
    if (ok) ok = CreateTextureSet(blocks, skybox.sky, faces[0].width, 1, GL_RGBA, GL_RGBA);
    for (Image& face : faces) FreeImage(&face);
    return ok;
}

// The bricks' normal map and colour map, from two square pictures.
static int32_t LoadBricks() {
    Image heights = {}, colours = {};
    int32_t ok = LoadBmpImage("bricks_height.bmp", &heights, -1) && LoadBmpImage("bricks_color.bmp", &colours, -1) &&
                 heights.width == heights.height && colours.width == colours.height;
    if (ok) {
        uint32_t* normals = CreateNormalMap(heights.pixels, heights.width, kBumpiness);
        if (normals) {
            skybox.normalMap = CreateTexture2D(normals, heights.width, 1, GL_RGBA, GL_RGBA);
            GlobalFree(normals);
        }
        skybox.colourMap = CreateTexture2D(colours.pixels, colours.width, 1, GL_RGBA, GL_RGBA);
        ok = skybox.normalMap != 0 && skybox.colourMap != 0;
    }
    FreeImage(&heights);
    FreeImage(&colours);
    return ok;
}

int DemoInit() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    LoadExtensionEntryPoints();
    if (multitextureSupported != 1 || cubeMapSupported != 1 || GetMaxTextureUnits() < 3) {
        SetErrorMessage("Can't find multitexture and cube maps");
        return 0;
    }
    if (!LoadSky() || !LoadBricks()) {
        SetErrorMessage("Can't load texture file");
        return 0;
    }
    skybox.normalizer = CreateNormalizationCubeMap(32);
    if (skybox.normalizer == 0) {
        SetErrorMessage("Can't create texture");
        return 0;
    }
    return 1;
}

void DemoUpdate(float seconds) {
    skybox.yaw += (float)mouseState.deltaX * kDegreesPerCount;
    skybox.pitch += (float)mouseState.deltaY * kDegreesPerCount;
    if (skybox.pitch > 80.0f) skybox.pitch = 80.0f;
    if (skybox.pitch < -80.0f) skybox.pitch = -80.0f;
    skybox.lightAngle += seconds * kLightDegreesPerSecond;
    if (KeyDown(DIK_ESCAPE)) PostQuit();
}

// The light in the wall's coordinates: x right, y up, z out of the wall.
static Vec3 LightPosition() {
    Vec3 light = {kLightRadius, 0.0f, kLightHeight};
    Vec3RotateZ(&light, skybox.lightAngle);
    return light;
}

// Sets up unit `unit` to take `target`'s texture `name` with `mode`.
static void UseUnit(GLenum unit, GLenum target, GLuint name, GLint mode) {
    activeTextureARB(unit);
    glEnable(target);
    glBindTexture(target, name);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
}

static void ReleaseUnit(GLenum unit, GLenum target) {
    activeTextureARB(unit);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(target);
}

// The wall in the plane z = 0, facing +z. Its texture axes are x and y, so
// the wall's own coordinates are the tangent space the normal map lives in.
static void DrawLitWall() {
    // Unit 0: the direction to the light, made a unit vector by the cube map.
    UseUnit(GL_TEXTURE0, GL_TEXTURE_CUBE_MAP, skybox.normalizer, GL_REPLACE);
    // Unit 1: its dot product with the normal map.
    UseUnit(GL_TEXTURE1, GL_TEXTURE_2D, skybox.normalMap, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_DOT3_RGB);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_TEXTURE);
    // Unit 2: that brightness times the bricks' colours.
    UseUnit(GL_TEXTURE2, GL_TEXTURE_2D, skybox.colourMap, GL_MODULATE);

    const Vec3 light = LightPosition();
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    glBegin(GL_QUADS);
    for (const auto& c : corners) {
        Vec3 corner = {c[0] * kWallHalfSize, c[1] * kWallHalfSize, 0.0f};
        Vec3 toLight;
        Vec3Subtract(&toLight, &light, &corner);
        const float s = (c[0] + 1.0f) * 0.5f * kBrickTiles, t = (c[1] + 1.0f) * 0.5f * kBrickTiles;
        multiTexCoord3fARB(GL_TEXTURE0, toLight.x, toLight.y, toLight.z);
        multiTexCoord2fARB(GL_TEXTURE1, s, t);
        multiTexCoord2fARB(GL_TEXTURE2, s, t);
        glVertex3f(corner.x, corner.y, corner.z);
    }
    glEnd();

    ReleaseUnit(GL_TEXTURE2, GL_TEXTURE_2D);
    ReleaseUnit(GL_TEXTURE1, GL_TEXTURE_2D);
    ReleaseUnit(GL_TEXTURE0, GL_TEXTURE_CUBE_MAP);

    // The light itself, a small dot.
    glPointSize(6.0f);
    glColor3f(1.0f, 1.0f, 0.8f);
    glBegin(GL_POINTS);
    glVertex3f(light.x, light.y, light.z);
    glEnd();
}

void DemoRender() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glRotatef(skybox.pitch, 1.0f, 0.0f, 0.0f);
    glRotatef(skybox.yaw, 0.0f, 1.0f, 0.0f);

    // DrawSkybox puts a face's first stored row at its top, and BMP pictures
    // store their bottom row first: the texture matrix turns t around.
    SelectTextureMatrix();
    glTranslatef(0.0f, 1.0f, 0.0f);
    glScalef(1.0f, -1.0f, 1.0f);
    SelectModelViewMatrix();
    glColor3f(1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    DrawSkybox(skybox.sky);
    glDisable(GL_TEXTURE_2D);
    ResetTextureMatrix();

    glTranslatef(0.0f, 0.0f, -kWallDistance);
    DrawLitWall();
}

void DemoRelease() {
    DeleteTextureSet(skybox.sky);
    DeleteTexture(skybox.normalMap);
    DeleteTexture(skybox.colourMap);
    DeleteTexture(skybox.normalizer);
}
