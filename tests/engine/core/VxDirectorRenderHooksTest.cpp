// What the director hands down to the render folder below it: the running
// time that programs show in their time uniforms.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "engine/core/VxDirector.h"
#include "engine/render/VxGLProgram.h"
#include "engine/support/vxGLStateCache.h"
#include "tests/support/engine/HeadlessDirector.h"

namespace {

class VxDirectorRenderHooksTest : public vxtest::HeadlessDirector {};

TEST_F(VxDirectorRenderHooksTest, ProgramsShowTheDirectorsFramesTimesItsInterval) {
  attachView(16, 16);
  // The shader uses VX_Time without declaring it, so the program class has to supply the
  // declaration. Writing it to the output colour keeps the uniform active, and its location can be
  // looked up below.
  auto program = VxGLProgram::programWithVertexShaderByteArray(
      "attribute vec4 a_position;\nvoid main() { gl_Position = a_position; }\n",
      "void main() { gl_FragColor = VX_Time; }\n");
  ASSERT_TRUE(program);
  program->addAttribute("a_position", kVxAttribPosition);
  ASSERT_TRUE(program->link());
  program->updateUniforms();

  for (int frame = 0; frame < 30; ++frame) director_->drawScene();
  ASSERT_EQ(director_->totalFrames(), 30u);
  // The program must be current before its uniforms are set, because glUniform calls write to the
  // program in use.
  program->use();
  program->setUniformsForBuiltins();

  GLfloat time[4] = {};
  glGetUniformfv(program->program(), glGetUniformLocation(program->program(), "VX_Time"), time);
  // With an interval of 1/60 s, for example, 30 frames give t = 0.5, and the checked components
  // are 0.05, 0.5 and 2.
  const float t = static_cast<float>(30 * director_->animationInterval());
  EXPECT_FLOAT_EQ(time[0], t / 10);
  EXPECT_FLOAT_EQ(time[1], t);
  EXPECT_FLOAT_EQ(time[3], 4 * t);
}

}  // namespace
