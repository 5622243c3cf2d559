// Lanczos resampling of RGBA8 images, one axis at a time.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/io/image.hpp"

namespace eng {

namespace {

constexpr double LOBES = 3.0;
constexpr double PI = 3.14159265358979323846;

// The product sinc(x) * sinc(x / 3) as one fraction, negative between 1 and 2: at 1.5 it is 3 * -1
// * 1 / 22.2, about -0.135.
double lanczos(double x) {
    x = std::abs(x);
    // At zero the fraction below is 0 / 0, so its limit is given instead.
    if (x < 1e-9) return 1.0;
    if (x >= LOBES) return 0.0;
    const double px = PI * x;
    return LOBES * std::sin(px) * std::sin(px / LOBES) / (px * px);
}

// weights[k] belongs to source sample first + k.
struct Tap {
    int first = 0;
    std::vector<double> weights;
};

// For each output sample along an axis, the source samples it reads and their weights.
std::vector<Tap> taps(int src, int dst) {
    std::vector<Tap> out(static_cast<std::size_t>(dst));
    const double scale = double(src) / double(dst);
    const double widen = std::max(1.0, scale); // shrinking widens the filter
    const double support = LOBES * widen;
    for (int i = 0; i < dst; ++i) {
        // Samples sit at pixel centres, hence the halves. Going from 4 samples to 2, scale is 2
        // and output 0 is centred at 0.5, between sources 0 and 1.
        const double centre = (i + 0.5) * scale - 0.5;
        // Samples exactly at the edge of the support weigh nothing and are left out. In that
        // example support is 6, giving -5..6, which the next two lines cut to 0..3.
        int lo = int(std::floor(centre - support)) + 1, hi = int(std::ceil(centre + support)) - 1;
        lo = std::max(lo, 0);
        hi = std::min(hi, src - 1);
        Tap& t = out[static_cast<std::size_t>(i)];
        t.first = lo;
        double sum = 0.0;
        for (int s = lo; s <= hi; ++s) {
            double w = lanczos((s - centre) / widen);
            t.weights.push_back(w);
            sum += w;
        }
        // Samples cut off at the borders, among other things, keep the sum from being 1; dividing
        // by it keeps a flat colour flat.
        if (std::abs(sum) > 1e-12)
            for (double& w : t.weights)
                w /= sum;
    }
    return out;
}

} // namespace

Image resize_lanczos(const Image& src, int width, int height) {
    if (src.empty() || width < 1 || height < 1) return {};
    // Premultiplied working copy in doubles.
    const std::size_t sw = static_cast<std::size_t>(src.width), sh = static_cast<std::size_t>(src.height);
    std::vector<double> in(sw * sh * 4);
    for (std::size_t i = 0; i < sw * sh; ++i) {
        const double a = src.rgba[i * 4 + 3] / 255.0;
        for (int c = 0; c < 3; ++c)
            in[i * 4 + c] = src.rgba[i * 4 + c] / 255.0 * a;
        in[i * 4 + 3] = a;
    }
    const std::vector<Tap> tx = taps(src.width, width), ty = taps(src.height, height);
    const std::size_t dw = static_cast<std::size_t>(width), dh = static_cast<std::size_t>(height);
    // Across first, then down: from 8x6 to 4x3 this holds 4x6 pixels. Values below 0 or above 1
    // stay unclamped here, so the second pass works on the full result.
    std::vector<double> mid(dw * sh * 4, 0.0);
    for (std::size_t y = 0; y < sh; ++y)
        for (std::size_t x = 0; x < dw; ++x) {
            const Tap& t = tx[x];
            double* o = &mid[(y * dw + x) * 4];
            for (std::size_t k = 0; k < t.weights.size(); ++k) {
                const double* p = &in[(y * sw + static_cast<std::size_t>(t.first) + k) * 4];
                for (int c = 0; c < 4; ++c)
                    o[c] += p[c] * t.weights[k];
            }
        }
    Image out(width, height);
    for (std::size_t y = 0; y < dh; ++y) {
        const Tap& t = ty[y];
        for (std::size_t x = 0; x < dw; ++x) {
            double v[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < t.weights.size(); ++k) {
                const double* p = &mid[((static_cast<std::size_t>(t.first) + k) * dw + x) * 4];
                for (int c = 0; c < 4; ++c)
                    v[c] += p[c] * t.weights[k];
            }
            // The negative parts of the filter can push a sum past either end.
            const double a = std::clamp(v[3], 0.0, 1.0);
            std::uint8_t* o = out.pixel(int(x), int(y));
            for (int c = 0; c < 3; ++c) {
                // Undoes the weighting by opacity; a nearly clear pixel becomes black rather than
                // being divided by almost zero.
                const double straight = a > 1e-6 ? v[c] / a : 0.0;
                o[c] = static_cast<std::uint8_t>(std::lround(std::clamp(straight, 0.0, 1.0) * 255.0));
            }
            o[3] = static_cast<std::uint8_t>(std::lround(a * 255.0));
        }
    }
    return out;
}

} // namespace eng
