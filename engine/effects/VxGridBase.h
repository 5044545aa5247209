#pragma once
// The effect grid a node can be drawn through. While a node's grid is active,
// the node's visit draws the node and its children into the grid's texture
// (beforeDraw redirects drawing there through the grabber) and afterDraw then
// draws that texture through a mesh whose vertices the grid effects move.
//
// VxGridBase owns the texture, the grabber and the 2D projection used while
// grabbing; VxGrid3D (one continuous mesh) and VxTiledGrid3D (one separate
// quad per cell) hold the mesh. Grids are made by the grid actions.
//
// A grid's size is whole columns and rows, at least 1 x 1, and small enough
// for the 16-bit indices of its mesh; the initialisers refuse anything else.

#include <string>
#include <vector>

#include "engine/core/VxNodeGrid.h"
#include "engine/support/vxTypes.h"

class VxGLProgram;
class VxGrabber;
class VxNode;
class VxTexture2D;

class VxGridBase : public VxNodeGrid {
 public:
  VxGridBase();
  ~VxGridBase() override;

  // A new VxGridBase made by the initialiser of the same arguments; as its
  // geometry is abstract, this throws (VxGrid3D and VxTiledGrid3D have
  // factories of their own). Null when the initialiser refuses.
  static Ref<VxGridBase> gridWithSize(CGSize gridSize, const Ref<VxTexture2D>& texture, bool flipped);
  static Ref<VxGridBase> gridWithSize(CGSize gridSize);

  // The grid `node` is drawn through when it is one of these grids; null
  // otherwise and for a null node.
  static VxGridBase* ofNode(const VxNode* node);

  // Stores the size and the texture, computes the cell step from the
  // texture's content size in points, makes the grabber and attaches the
  // texture to it, picks the "ShaderPositionTexture" program and computes the
  // geometry. False for a size the grid cannot hold (isSizeSupported). Throws
  // VxException when the texture cannot be attached to a framebuffer, and, on
  // VxGridBase itself, for the abstract geometry.
  virtual bool initWithSize(CGSize gridSize, const Ref<VxTexture2D>& texture, bool flipped);
  // A blank (zero-filled) texture of the window's size in pixels raised to
  // powers of two, RGB565 on an RGB565 view and RGBA8888 otherwise, not
  // flipped. False without a window size or when the texture cannot be made.
  virtual bool initWithSize(CGSize gridSize);

  // Whether this grid class can hold a grid of `gridSize`: whole numbers of
  // columns and rows, at least 1 each (isWholeSize); the subclasses add
  // their index limit.
  virtual bool isSizeSupported(CGSize gridSize) const;
  static bool isWholeSize(CGSize gridSize);

  // "<VxGrid3D = 0x... | Dimensions = 15x10>".
  std::string description() const override;

  bool active() const override { return active_; }
  // NO also puts the director's current projection back (even when the grid
  // was inactive already); YES only stores the flag.
  virtual void setActive(bool active);

  // How many further grid actions may start on this grid and continue from
  // its current shape.
  int reuseGrid() const { return reuseGrid_; }
  void setReuseGrid(int reuseGrid) { reuseGrid_ = reuseGrid; }

  // Columns (width) and rows (height).
  CGSize gridSize() const { return gridSize_; }

  // The size of one cell in points.
  CGPoint step() const { return step_; }
  void setStep(CGPoint step) { step_ = step; }

  VxTexture2D* texture() const { return texture_.get(); }
  void setTexture(const Ref<VxTexture2D>& texture);
  VxGrabber* grabber() const { return grabber_.get(); }
  void setGrabber(const Ref<VxGrabber>& grabber);

  // The texture's rows run top-down: v coordinates are mirrored. A changed
  // value recomputes the geometry; the same value does nothing.
  bool isTextureFlipped() const { return isTextureFlipped_; }
  void setIsTextureFlipped(bool flipped);

  // The program the mesh is drawn with (not retained: the shader cache holds it).
  VxGLProgram* shaderProgram() const { return shaderProgram_; }
  void setShaderProgram(VxGLProgram* program) { shaderProgram_ = program; }

  // Viewport of the window in pixels, an orthographic projection of the same
  // size in pixels (z from -1 to 1) and an identity model-view.
  void set2DProjection();
  // Saves the director's projection kind, sets the 2D projection and starts
  // grabbing into the texture (cleared to transparent black).
  void beforeDraw() override;
  // Stops grabbing, puts the director's projection back, applies the target's
  // camera when it is dirty, binds the texture and blits the mesh.
  void afterDraw(VxNode* target) override;

  // Draws the mesh with the texture bound on unit 0. Abstract here.
  virtual void blit();
  // When reuseGrid > 0: the rest copy takes the current shape and reuseGrid
  // drops by one; nothing otherwise. Abstract here.
  virtual void reuse();
  // Builds the mesh, its texture coordinates and indices. Abstract here.
  virtual void calculateVertexPoints();

 protected:
  // Throws VxException("GridBase: Abstract class needs implementation").
  [[noreturn]] static void abstractCalled();

  // The texture coordinates of point (px, py) of the grabbed picture: divided
  // by the texture's size in pixels, v mirrored in the picture's height when
  // the texture is flipped. A texture without pixels (none given) gives 0.
  _vxTex2F texCoordAt(float px, float py) const;
  // Draws `indices` as triangles over tightly packed 3-float positions and
  // 2-float texture coordinates in client memory, with the grid's program.
  void drawMesh(const GLvoid* positions, const GLvoid* texCoords, const std::vector<GLushort>& indices);

  // Columns and rows as integers (the size is whole once initialised).
  unsigned columns() const { return static_cast<unsigned>(gridSize_.width); }
  unsigned rows() const { return static_cast<unsigned>(gridSize_.height); }

  bool active_ = false;
  int reuseGrid_ = 0;
  CGSize gridSize_{};
  Ref<VxTexture2D> texture_;
  CGPoint step_{};
  Ref<VxGrabber> grabber_;
  bool isTextureFlipped_ = false;
  VxGLProgram* shaderProgram_ = nullptr;  // not retained
  int directorProjection_ = 0;
};
