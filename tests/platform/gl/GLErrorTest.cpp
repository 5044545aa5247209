/*
 * Checks that checkGLError prints a pending error with its code, place and number and answers
 * true, and stays silent otherwise.
 */
#include "platform/gl/GLError.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "tests/support/HeadlessGL.h"

TEST(GLErrorTest, PrintsAPendingErrorAndAnswersWhetherThereWasOne) {
  ASSERT_NE(vxtest::HeadlessGL::context(), nullptr) << vxtest::HeadlessGL::error();
  // Errors left by earlier calls would be reported instead of the one provoked below.
  while (glGetError() != GL_NO_ERROR) {
  }

  glEnable(0xFFFF);  // not a capability: GL_INVALID_ENUM
  testing::internal::CaptureStdout();
  bool reported = platform::checkGLError("-[Renderer resize]", 42);
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(reported);
  EXPECT_EQ(printed, "OpenGL error 0x0500 in -[Renderer resize] 42\n");

  // The first call must have consumed the error.
  testing::internal::CaptureStdout();
  reported = platform::checkGLError("-[Renderer resize]", 43);
  printed = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(reported);
  EXPECT_EQ(printed, "");
}
