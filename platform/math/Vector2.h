/*
 * Plain value arithmetic on a pair of floats: binary operators return new vectors, compound
 * assignments change their left side and return it for chaining, and Normalized and Distance both
 * take their length from Magnitude.
 */
#pragma once
#include <cmath>

namespace mn {

/// A 2D vector: screen positions, gesture deltas, points in the unit circle.
struct Vector2 {
    // These zero defaults are what Vector2() yields, and Normalized relies on that for its zero
    // result.
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    float Magnitude() const { return std::sqrt(x * x + y * y); }
    // Skips the root, so compare it with a squared limit: for (3, 4) it gives 25, not 5.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    /// Unit vector in the same direction; vectors shorter than 1e-5 give zero.
    Vector2 Normalized() const {
        float m = Magnitude();
        // The test also fails for a NaN length, which therefore gives zero too; (3, 4) has m = 5
        // and gives (0.6, 0.8).
        return m > 1e-5f ? Vector2(x / m, y / m) : Vector2();
    }

    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y).Magnitude(); }

    constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
};

constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
// Divides each component directly, with no check for a zero s.
constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
/// Exact comparison.
constexpr bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

} // namespace mn
