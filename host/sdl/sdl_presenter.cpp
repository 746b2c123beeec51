#include "host/sdl/sdl_presenter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/common/pictures/picture_scaler.h"
#include "host/sdl/graphics_device.h"

SDL_Rect FitPicture(Scaling scaling, int frameWidth, int frameHeight, int width, int height) {
  const PictureRect r = FitPictureRect(scaling, frameWidth, frameHeight, width, height);
  return {r.X, r.Y, r.Width, r.Height};
}

// Centres the overlay at the largest whole scale that fits: 300x200 over a 960x720 picture is
// drawn 3 times as large, at 30,60 from its corner. The scale never drops below 1, so a small
// picture can get a rectangle that sticks out of it; whoever writes pixels from it must clip.
SDL_Rect OverlayPlace(const SDL_Rect& picture, int width, int height, int& scale) {
  scale = std::max(1, std::min(picture.w / width, picture.h / height));
  return {picture.x + (picture.w - width * scale) / 2, picture.y + (picture.h - height * scale) / 2, width * scale,
          height * scale};
}

SDL_Rect PlacedRect(const SDL_Rect& picture, const PlacedOverlay& overlay, int& scale) {
  const OverlayImage& image = *overlay.Image;
  if (overlay.Spot == OverlaySpot::Centre) return OverlayPlace(picture, image.Width, image.Height, scale);
  scale = std::max(1, overlay.Scale);
  const int w = image.Width * scale, h = image.Height * scale;
  if (overlay.Spot == OverlaySpot::TopLeft)
    return {picture.x + OverlayMargin * scale, picture.y + OverlayMargin * scale, w, h};
  return {picture.x + (picture.w - w) / 2, picture.y + picture.h - h, w, h};
}

namespace {

// The plain path: the shared scaler writes the picture into the window's own memory, in the
// window's pixel format, and only what it wrote (runs of rows, each within the columns that
// changed) goes to the display. The black borders are
// drawn only when the window's memory is new.
class SurfacePresenter : public SdlPresenter {
 public:
  explicit SurfacePresenter(SDL_Window* window) : window_(window) {}

  void OutputSize(int& width, int& height) override { SDL_GetWindowSizeInPixels(window_, &width, &height); }

  void Show(const IndexedFrame& frame, const DacColours& colours, Scaling scaling,
            const std::vector<PlacedOverlay>& overlays, bool everything) override {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || surface->w <= 0 || surface->h <= 0) return;
    const SDL_Rect picture = FitPicture(scaling, frame.Width, frame.Height, surface->w, surface->h);
    const bool fresh = everything || surface != surface_ || surface->pixels != pixels_ ||
                       surface->w != width_ || surface->h != height_ || surface->pitch != pitch_ ||
                       surface->format->format != format_ || !SDL_RectEquals(&picture, &picture_);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    if (fresh) {
      surface_ = surface;
      pixels_ = surface->pixels;
      width_ = surface->w;
      height_ = surface->h;
      pitch_ = surface->pitch;
      format_ = surface->format->format;
      direct_ = Packs8888(*surface->format);
      picture_ = picture;
      mappedFrom_ = nullptr;
      scaler_.ForgetOutput();
    }
    if (fresh) {
      // Black around the picture; the picture itself is written whole just below.
      const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
      const SDL_Rect borders[4] = {{0, 0, width_, picture.y},
                                   {0, picture.y + picture.h, width_, height_ - picture.y - picture.h},
                                   {0, picture.y, picture.x, picture.h},
                                   {picture.x + picture.w, picture.y, width_ - picture.x - picture.w, picture.h}};
      for (const SDL_Rect& border : borders)
        if (border.w > 0 && border.h > 0) SDL_FillRect(surface, &border, black);
    }
    if (picture.w > 0 && picture.h > 0) {
      scaler_.Configure(scaling, frame.Width, frame.Height, picture.w, picture.h);
      uint8_t* corner = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(picture.y) * pitch_ +
                        static_cast<size_t>(picture.x) * 4;
      if (direct_) {
        MapColours(colours, *surface->format);
        scaler_.Scale(frame.Pixels, mapped_, reinterpret_cast<uint32_t*>(corner), pitch_ / 4);
        const SDL_PixelFormat& f = *surface->format;
        for (const PlacedOverlay& overlay : overlays)
          BlendOverlay(overlay, picture, corner, pitch_, f.Rshift, f.Gshift, f.Bshift);
      } else {
        // Another layout (16 bits, 10-bit channels): scaled in XRGB, converted row by row.
        staging_.resize(static_cast<size_t>(picture.w) * picture.h);
        scaler_.Scale(frame.Pixels, colours.Table(), staging_.data(), picture.w);
        for (const PlacedOverlay& overlay : overlays)
          BlendOverlay(overlay, picture, reinterpret_cast<uint8_t*>(staging_.data()), picture.w * 4, 16, 8, 0);
        const int bytes = surface->format->BytesPerPixel;
        corner = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(picture.y) * pitch_ +
                 static_cast<size_t>(picture.x) * bytes;
        for (const SharpScaler::RowRun& run : scaler_.WrittenRows())
          SDL_ConvertPixels(run.Width, run.Count, SDL_PIXELFORMAT_XRGB8888,
                            staging_.data() + static_cast<size_t>(run.First) * picture.w + run.X, picture.w * 4,
                            format_, corner + static_cast<size_t>(run.First) * pitch_ + static_cast<size_t>(run.X) * bytes,
                            pitch_);
      }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    // Drawn over, the rows no longer hold the scaler's frame: the next one writes them all.
    if (!overlays.empty()) scaler_.ForgetOutput();
    if (fresh) {
      SDL_UpdateWindowSurface(window_);
      return;
    }
    rects_.clear();
    for (const SharpScaler::RowRun& run : scaler_.WrittenRows())
      rects_.push_back({picture.x + run.X, picture.y + run.First, run.Width, run.Count});
    if (!rects_.empty()) SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  }

 private:
  // Four bytes a pixel with three 8-bit channels on byte boundaries: the scaler mixes any
  // such layout as it stands.
  static bool Packs8888(const SDL_PixelFormat& f) {
    // A loss is the number of bits a channel falls short of 8, so zero means a full byte. An alpha
    // loss of 8 means there is no alpha channel, and its shift then does not matter.
    if (f.BytesPerPixel != 4 || f.Rloss || f.Gloss || f.Bloss) return false;
    return f.Rshift % 8 == 0 && f.Gshift % 8 == 0 && f.Bshift % 8 == 0 && (f.Aloss == 8 || f.Aloss == 0) &&
           (f.Aloss == 8 || f.Ashift % 8 == 0);
  }

  // The overlay blended over the picture whose top left corner is `corner`, in 4-byte pixels
  // with 8-bit channels at the given shifts.
  static void BlendOverlay(const PlacedOverlay& placed, const SDL_Rect& picture, uint8_t* corner, int pitch,
                           int rShift, int gShift, int bShift) {
    if (!placed.Image) return;
    const OverlayImage& overlay = *placed.Image;
    int scale = 1;
    const SDL_Rect at = PlacedRect(picture, placed, scale);
    const int shifts[3] = {rShift, gShift, bShift};
    for (int y = std::max(0, at.y - picture.y); y < std::min(picture.h, at.y + at.h - picture.y); ++y) {
      const uint32_t* source = overlay.Argb.data() + static_cast<size_t>((y + picture.y - at.y) / scale) * overlay.Width;
      uint32_t* row = reinterpret_cast<uint32_t*>(corner + static_cast<size_t>(y) * pitch);
      for (int x = std::max(0, at.x - picture.x); x < std::min(picture.w, at.x + at.w - picture.x); ++x) {
        const uint32_t over = source[(x + picture.x - at.x) / scale], alpha = over >> 24;
        uint32_t pixel = row[x];
        for (int c = 0; c < 3; ++c) {
          const uint32_t from = (over >> (16 - 8 * c)) & 0xFF, under = (pixel >> shifts[c]) & 0xFF;
          const uint32_t mixed = (from * alpha + under * (255 - alpha) + 127) / 255;
          pixel = (pixel & ~(0xFFu << shifts[c])) | mixed << shifts[c];
        }
        row[x] = pixel;
      }
    }
  }

  // The DAC's colours in the window's format; rebuilt when they or the format changed.
  void MapColours(const DacColours& colours, const SDL_PixelFormat& format) {
    const uint32_t* table = colours.Table();
    // The address alone proves nothing, as the same table can hold new colours, so its contents
    // are compared with the copy from the last mapping.
    if (mappedFrom_ == table && std::memcmp(last_, table, sizeof last_) == 0) return;
    std::memcpy(last_, table, sizeof last_);
    mappedFrom_ = table;
    for (int i = 0; i < 256; ++i)
      mapped_[i] = SDL_MapRGB(&format, static_cast<Uint8>(table[i] >> 16), static_cast<Uint8>(table[i] >> 8),
                              static_cast<Uint8>(table[i]));
  }

  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;
  void* pixels_ = nullptr;
  int width_ = 0, height_ = 0, pitch_ = 0;
  SDL_Rect picture_{0, 0, 0, 0};
  Uint32 format_ = 0;
  bool direct_ = false;
  PictureScaler scaler_;
  // Null means that mapped_ must be rebuilt whatever the colours are.
  const uint32_t* mappedFrom_ = nullptr;
  uint32_t last_[256] = {};
  uint32_t mapped_[256] = {};
  std::vector<uint32_t> staging_;
  std::vector<SDL_Rect> rects_;
};

// On a graphics card: the two screens as small textures, enlarged a whole number of times
// with nearest neighbour to at least the picture's size, then shrunk the rest of the way
// smoothly; sharp pixels without uneven rows, the card doing the work.
class RendererPresenter : public SdlPresenter {
 public:
  explicit RendererPresenter(SDL_Renderer* renderer) : renderer_(renderer) {
    targetsWork_ = SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
  }
  ~RendererPresenter() override {
    for (const OverlayTexture& overlay : overlays_)
      if (overlay.Texture) SDL_DestroyTexture(overlay.Texture);
    if (cpuPicture_) SDL_DestroyTexture(cpuPicture_);
    if (scaled_) SDL_DestroyTexture(scaled_);
    if (graphics_) SDL_DestroyTexture(graphics_);
    if (text_) SDL_DestroyTexture(text_);
    SDL_DestroyRenderer(renderer_);
  }

  bool MakeTextures(std::string& why) {
    graphics_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, GraphicsWidth,
                                  GraphicsHeight);
    text_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, TextRasterWidth,
                              TextRasterHeight);
    // Whichever texture was made stays in its field for the destructor, so a failure needs no
    // cleaning up here.
    if (!graphics_ || !text_) {
      why = std::string("cannot make the screen textures: ") + SDL_GetError();
      return false;
    }
    SDL_SetTextureScaleMode(graphics_, SDL_ScaleModeNearest);
    SDL_SetTextureScaleMode(text_, SDL_ScaleModeNearest);
    return true;
  }

  void OutputSize(int& width, int& height) override { SDL_GetRendererOutputSize(renderer_, &width, &height); }

  bool CanWaitForRefresh() const override { return true; }
  bool CanMix() const override { return true; }
  void MixNext(uint32_t frames, uint32_t held, bool goes) override {
    mixFrames_ = frames;
    mixHeld_ = held;
    mixGoes_ = goes;
  }
  void WaitForRefresh(bool on) override {
#if SDL_VERSION_ATLEAST(2, 0, 18)
    SDL_RenderSetVSync(renderer_, on ? 1 : 0);
#else
    (void)on;  // an older SDL keeps the renderer as it was made
#endif
  }

  void Show(const IndexedFrame& frame, const DacColours& colours, Scaling scaling,
            const std::vector<PlacedOverlay>& overlays, bool) override {
    int outputWidth = 0, outputHeight = 0;
    OutputSize(outputWidth, outputHeight);
    const SDL_Rect picture = FitPicture(scaling, frame.Width, frame.Height, outputWidth, outputHeight);
    // The sharp way only for the sharp scaler; the others are plain nearest neighbour.
    const bool sharp = scaling == Scaling::Sharp;
    // A mix's later frames go over what it holds so far, each with its share: frames / held of
    // the whole (a running mean, so every frame ends with its weight over all of them).
    const bool mixing = mixHeld_ > 0;
    const bool later = mixing && mixHeld_ > mixFrames_;
    alpha_ = later ? static_cast<Uint8>((255 * mixFrames_ + mixHeld_ / 2) / mixHeld_) : 255;
    const bool goes = !mixing || mixGoes_;
    mixFrames_ = mixHeld_ = 0;
    SDL_SetRenderTarget(renderer_, nullptr);
    if (!later) {
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
    }
    if (picture.w > 0 && picture.h > 0 && (scaling == Scaling::Crt || scaling == Scaling::CrtMask)) {
      ShowOnCpu(frame, colours, scaling, picture);
      if (goes) DrawOverlays(overlays, picture);
    } else if (picture.w > 0 && picture.h > 0) {
      SDL_Texture* source = frame.Width == GraphicsWidth ? graphics_ : text_;
      void* pixels = nullptr;
      int pitch = 0;
      if (SDL_LockTexture(source, nullptr, &pixels, &pitch) != 0) return;
      for (int y = 0; y < frame.Height; ++y)
        colours.Convert(frame.Pixels + y * frame.Width, frame.Width,
                        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch));
      SDL_UnlockTexture(source);
      const int factor = std::max((picture.w + frame.Width - 1) / frame.Width,
                                  (picture.h + frame.Height - 1) / frame.Height);
      const int width = frame.Width * factor, height = frame.Height * factor;
      if (sharp && targetsWork_ && (width != scaledWidth_ || height != scaledHeight_ || !scaled_)) {
        if (scaled_) SDL_DestroyTexture(scaled_);
        scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        if (scaled_) {
          SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
          scaledWidth_ = width;
          scaledHeight_ = height;
        } else {
          targetsWork_ = false;  // too big for this renderer: plain nearest from here on
        }
      }
      if (sharp && targetsWork_ && scaled_ && SDL_SetRenderTarget(renderer_, scaled_) == 0) {
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, source, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        CopyShared(scaled_, picture);
      } else {
        CopyShared(source, picture);
      }
      if (goes) DrawOverlays(overlays, picture);
    }
    if (goes) SDL_RenderPresent(renderer_);
  }

 private:
  // The monitor's look is the CPU's work on this path too: scaled into memory of our own
  // (which keeps the last frame, so only the changed parts of rows are redone) and handed
  // over as a texture of the picture's size.
  void ShowOnCpu(const IndexedFrame& frame, const DacColours& colours, Scaling scaling, const SDL_Rect& picture) {
    if (!cpuPicture_ || cpuWidth_ != picture.w || cpuHeight_ != picture.h) {
      if (cpuPicture_) SDL_DestroyTexture(cpuPicture_);
      cpuPicture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, picture.w,
                                      picture.h);
      if (!cpuPicture_) return;
      cpuWidth_ = picture.w;
      cpuHeight_ = picture.h;
      cpuPixels_.assign(static_cast<size_t>(picture.w) * picture.h, 0);
      cpuScaler_.ForgetOutput();
    }
    cpuScaler_.Configure(scaling, frame.Width, frame.Height, picture.w, picture.h);
    cpuScaler_.Scale(frame.Pixels, colours.Table(), cpuPixels_.data(), picture.w);
    for (const SharpScaler::RowRun& run : cpuScaler_.WrittenRows()) {
      const SDL_Rect rows{run.X, run.First, run.Width, run.Count};
      SDL_UpdateTexture(cpuPicture_, &rows, cpuPixels_.data() + static_cast<size_t>(run.First) * picture.w + run.X,
                        picture.w * 4);
    }
    CopyShared(cpuPicture_, picture);
  }

  // The picture's last copy into the window: whole, or a mix's later frame with its share.
  void CopyShared(SDL_Texture* texture, const SDL_Rect& picture) {
    SDL_SetTextureBlendMode(texture, alpha_ == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(texture, alpha_);
    SDL_RenderCopy(renderer_, texture, nullptr, &picture);
  }

  // Each panel as a texture of its own, kept by its place in the list and handed over again
  // when its pixels changed.
  void DrawOverlays(const std::vector<PlacedOverlay>& overlays, const SDL_Rect& picture) {
    if (overlays_.size() < overlays.size()) overlays_.resize(overlays.size());
    for (size_t i = 0; i < overlays.size(); ++i) {
      if (!overlays[i].Image) continue;
      const OverlayImage& image = *overlays[i].Image;
      OverlayTexture& kept = overlays_[i];
      if (kept.Texture && (kept.Width != image.Width || kept.Height != image.Height)) {
        SDL_DestroyTexture(kept.Texture);
        kept = {};
      }
      if (!kept.Texture) {
        kept.Texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, image.Width,
                                         image.Height);
        if (!kept.Texture) continue;
        kept.Width = image.Width;
        kept.Height = image.Height;
        SDL_SetTextureBlendMode(kept.Texture, SDL_BLENDMODE_BLEND);
      }
      if (kept.From != &image || kept.Version != image.Version) {
        SDL_UpdateTexture(kept.Texture, nullptr, image.Argb.data(), image.Width * 4);
        kept.From = &image;
        kept.Version = image.Version;
      }
      int scale = 1;
      const SDL_Rect at = PlacedRect(picture, overlays[i], scale);
      SDL_RenderCopy(renderer_, kept.Texture, nullptr, &at);
    }
  }

  struct OverlayTexture {
    SDL_Texture* Texture = nullptr;
    int Width = 0, Height = 0;
    const OverlayImage* From = nullptr;  // the panel as last handed over
    uint64_t Version = 0;
  };

  SDL_Renderer* renderer_;
  std::vector<OverlayTexture> overlays_;
  uint32_t mixFrames_ = 0, mixHeld_ = 0;  // the next Show's share of a mix (0: no mix)
  bool mixGoes_ = false;
  Uint8 alpha_ = 255;                     // the share of the picture being drawn
  SDL_Texture* graphics_ = nullptr;  // 320x200
  SDL_Texture* text_ = nullptr;      // 720x400
  SDL_Texture* scaled_ = nullptr;    // the whole-multiple enlargement
  int scaledWidth_ = 0, scaledHeight_ = 0;
  bool targetsWork_ = false;
  SDL_Texture* cpuPicture_ = nullptr;  // the picture scaled on the CPU
  int cpuWidth_ = 0, cpuHeight_ = 0;
  std::vector<uint32_t> cpuPixels_;
  PictureScaler cpuScaler_;
};

// Returns the first setting that asks for drawing on the CPU, as NAME=value, or an empty string.
// LIBGL_ALWAYS_SOFTWARE counts as unset when it is empty, "0" or "false".
std::string ForcedSoftware() {
  const char* always = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  if (always && *always && std::strcmp(always, "0") != 0 && std::strcmp(always, "false") != 0)
    return std::string("LIBGL_ALWAYS_SOFTWARE=") + always;
  const char* gallium = std::getenv("GALLIUM_DRIVER");
  if (gallium && NamesSoftwareRasteriser(gallium)) return std::string("GALLIUM_DRIVER=") + gallium;
  const char* sdl = std::getenv("SDL_RENDER_DRIVER");
  if (sdl && std::strcmp(sdl, "software") == 0) return "SDL_RENDER_DRIVER=software";
  return "";
}

// The accelerated renderer's own name for what draws: GL_RENDERER for an OpenGL one.
std::string RendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return "";
  std::string name = info.name;
  // The prefix takes in SDL's OpenGL ES renderers too. The string can be asked for only while a
  // context is current, and it matters because SDL's name alone does not show a CPU rasteriser:
  // with llvmpipe underneath, the result carries that word in brackets.
  if (name.rfind("opengl", 0) == 0 && SDL_GL_GetCurrentContext()) {
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned GlRenderer = 0x1F01;
    if (getString && getString(GlRenderer))
      name += std::string(" (") + reinterpret_cast<const char*>(getString(GlRenderer)) + ")";
  }
  return name;
}

}  // namespace

// Returns null only when the window's memory cannot be had either. Go by the returned pointer, not
// by `why`, which keeps the texture error after a successful fallback.
std::unique_ptr<SdlPresenter> OpenPresenter(SDL_Window* window, RendererRequest request,
                                            RendererDecision& decision, std::string& why) {
  RendererFacts facts;
  facts.GraphicsDevice = HasGraphicsDevice();
  facts.ForcedSoftware = ForcedSoftware();
  const char* driver = SDL_GetCurrentVideoDriver();
  facts.VideoDriver = driver ? driver : "";
  SDL_Renderer* renderer = nullptr;
  std::string probed;
  // Without a probe the renderer stays null and the name empty.
  if (NeedsProbe(request, facts)) {
    // No vsync to begin with: the machine's 70.086 Hz must not be dragged down to a 60 Hz
    // display; the viewer's host turns it on for paced and blend (WaitForRefresh).
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (renderer) probed = RendererName(renderer);
  }
  decision = DecideRenderer(request, facts, probed);
  // The pointer is passed on unchecked, so the decision may be accelerated only if a renderer was
  // opened.
  if (decision.Accelerated) {
    auto presenter = std::make_unique<RendererPresenter>(renderer);
    if (presenter->MakeTextures(why)) return presenter;
    decision.Accelerated = false;
    decision.Why = "plain path: " + why;
    presenter.reset();  // takes the renderer with it
  } else if (renderer) {
    // Here as above, the renderer has to be gone before the window's surface is asked for, as SDL
    // does not support both on one window.
    SDL_DestroyRenderer(renderer);
  }
  // The window's memory itself, not a texture that SDL would make for it behind our back.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Asked for now so that a failure is reported at opening; the presenter fetches the surface
  // itself for each frame.
  if (!SDL_GetWindowSurface(window)) {
    why = std::string("cannot draw into the window: ") + SDL_GetError();
    return nullptr;
  }
  return std::make_unique<SurfacePresenter>(window);
}
