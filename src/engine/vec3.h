// Three 32-bit floats: positions, velocities, and angles as pitch, yaw, roll in degrees.
#pragma once

#include <cmath>

// Does component-wise arithmetic on three floats, taking vector operands by value and returning
// new vectors, so the compound operators simply assign what the binary ones return.
struct Vec3 {
  float x = 0;
  float y = 0;
  float z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

  // Index 0 is x and 1 is y; any other index, even a negative one, falls through to z instead of
  // reading outside the struct.
  constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vec3 operator*(float s, Vec3 a) { return a * s; }
  friend constexpr Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  constexpr Vec3& operator+=(Vec3 b) { return *this = *this + b; }
  constexpr Vec3& operator-=(Vec3 b) { return *this = *this - b; }
  constexpr Vec3& operator*=(float s) { return *this = *this * s; }
  constexpr Vec3& operator/=(float s) { return *this = *this / s; }
  friend constexpr bool operator==(Vec3 a, Vec3 b) = default;

  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  // Ignores z, so {3, 4, 12} gives 5 where Length gives 13.
  float Length2D() const { return std::sqrt(x * x + y * y); }
  constexpr bool IsZero() const { return x == 0 && y == 0 && z == 0; }
  // The unit vector; the zero vector stays zero.
  Vec3 Normalize() const {
    float length = Length();
    // The zero test avoids 0 / 0, which would put NaN in the components.
    return length == 0 ? Vec3{} : Vec3{x / length, y / length, z / length};
  }
};

constexpr float DotProduct(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Operand order matters: {1, 0, 0} with {0, 1, 0} gives {0, 0, 1}, and swapping them gives {0, 0,
// -1}.
constexpr Vec3 CrossProduct(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
