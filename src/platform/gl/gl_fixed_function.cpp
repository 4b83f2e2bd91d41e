/*
 * Turns a fixed-function state key into the GLSL text of a vertex and a fragment shader, with no
 * OpenGL call and no state kept between calls. The vertex stage transforms, lights and fogs a
 * vertex and prepares texture coordinates; the fragment stage runs the texture stages in order
 * over one running colour, then adds specular, fog and the alpha test. Small predicates on the key
 * decide which inputs, varyings and steps a variant has. The two generators must ask the same
 * predicates, or one stage would read what the other never declares or writes. Equal text means an
 * equal program, so text that varies needlessly costs an extra link.
 */
#include "platform/gl/gl_fixed_function.h"

#include "platform/device.h"

namespace bw::gl {

namespace {

// Both stages get this same text, since a uniform block shared by two stages must be declared
// identically. Its members are built of vec4 columns and so leave no std140 padding; the C++ data
// must follow the same order. params holds the specular exponent in x, fog start and end in y and
// z, and the alpha reference in w. The array sizes 3 and 8 must cover kShaderStages and
// kShaderLights, whose loops index them.
const char* kBlock = R"(
struct Light { vec4 diffuse; vec4 specular; vec4 ambient; vec4 position; vec4 direction; vec4 attenuation; };
layout(std140) uniform FixedState {
    mat4 projection;
    mat4 screenToClip;
    mat4 texMatrix[3];
    vec4 matDiffuse, matAmbient, matSpecular, matEmissive;
    vec4 ambient;
    vec4 params;
    vec4 fogColor;
    vec4 textureFactor;
    Light lights[8];
};
)";

// Expression of a material source: the vertex colours replace the material only when the
// vertex has them and ColorVertex is on, as in the fixed pipeline.
std::string SourceOf(const FixedFunctionKey& k, std::uint8_t source, const char* material) {
    // The hasDiffuse test also keeps the shader valid: a vertex without that colour declares no
    // inColor0, so the material has to stand in.
    if (k.colorVertex && source == static_cast<std::uint8_t>(MaterialSource::Color1) && k.hasDiffuse) return "inColor0";
    if (k.colorVertex && source == static_cast<std::uint8_t>(MaterialSource::Color2) && k.hasSpecular) return "inColor1";
    return material;
}

// Builds one stage argument as a vec4 expression. Any source without a case of its own reads the
// running colour passed as current.
std::string Arg(std::uint8_t arg, int stage, const char* current) {
    std::string base;
    switch (arg & TextureArg::SourceMask) {
        case TextureArg::Diffuse: base = "vDiffuse"; break;
        case TextureArg::Texture: base = "t" + std::to_string(stage); break;
        case TextureArg::TFactor: base = "textureFactor"; break;
        case TextureArg::Specular: base = "vSpecular"; break;
        default: base = current; break;
    }
    // Replication comes before the complement, so a texture argument with both flags at stage 1
    // becomes (vec4(1.0) - vec4(t1.a)). The outer parentheses let Op put the result next to a
    // multiplication.
    if (arg & TextureArg::AlphaReplicate) base = "vec4(" + base + ".a)";
    if (arg & TextureArg::Complement) base = "(vec4(1.0) - " + base + ")";
    return base;
}

// The expression of op on a and b (vec4 expressions; the caller takes .rgb or .a).
std::string Op(std::uint8_t op, const std::string& a, const std::string& b, int stage) {
    std::string t = "t" + std::to_string(stage);
    // Most results are bare expressions, so the caller must wrap them in parentheses before taking
    // .rgb or .a; otherwise the swizzle would bind to the last operand alone.
    switch (static_cast<TextureOp>(op)) {
        case TextureOp::SelectArg1: return a;
        case TextureOp::SelectArg2: return b;
        case TextureOp::Modulate: return a + " * " + b;
        case TextureOp::Modulate2x: return a + " * " + b + " * 2.0";
        case TextureOp::Modulate4x: return a + " * " + b + " * 4.0";
        case TextureOp::Add: return a + " + " + b;
        case TextureOp::AddSigned: return a + " + " + b + " - vec4(0.5)";
        case TextureOp::AddSigned2x: return "(" + a + " + " + b + " - vec4(0.5)) * 2.0";
        case TextureOp::Subtract: return a + " - " + b;
        // mix weighs its second value by the third, so the first argument gets the alpha: with a
        // diffuse alpha of 0.25 the result is 0.25 a + 0.75 b. The other blends differ only in
        // where the alpha comes from.
        case TextureOp::BlendDiffuseAlpha: return "mix(" + b + ", " + a + ", vDiffuse.a)";
        case TextureOp::BlendTextureAlpha: return "mix(" + b + ", " + a + ", " + t + ".a)";
        case TextureOp::BlendFactorAlpha: return "mix(" + b + ", " + a + ", textureFactor.a)";
        case TextureOp::BlendCurrentAlpha: return "mix(" + b + ", " + a + ", current.a)";
        default: return "current";
    }
}

// The names a and ref are locals of the alpha test block that FragmentShaderSource writes around
// this expression. A function without a case passes every pixel.
const char* CompareExpr(std::uint8_t func) {
    switch (static_cast<CompareFunc>(func)) {
        case CompareFunc::Never: return "false";
        case CompareFunc::Less: return "a < ref";
        case CompareFunc::Equal: return "a == ref";
        case CompareFunc::LessEqual: return "a <= ref";
        case CompareFunc::Greater: return "a > ref";
        case CompareFunc::NotEqual: return "a != ref";
        case CompareFunc::GreaterEqual: return "a >= ref";
        default: return "true";
    }
}

// The first disabled colour operation ends the chain: with stage 0 modulating, stage 1 disabled
// and stage 2 adding, only stage 0 counts. The alpha operation has no say in this.
bool StageUsed(const FixedFunctionKey& k, int s) {
    for (int i = 0; i <= s; ++i)
        if (k.stage[i].colorOp == static_cast<std::uint8_t>(TextureOp::Disable)) return false;
    return true;
}

// Decides whether vSpecular exists at all. Arguments are checked even where the operation ignores
// them, because Op is handed their text regardless; that may keep a varying that is not needed but
// never misses one that is.
bool UsesSpecular(const FixedFunctionKey& k) {
    if (k.specularEnable) return true;
    for (int st = 0; st < kShaderStages && StageUsed(k, st); ++st) {
        const StageKey& sk = k.stage[st];
        for (std::uint8_t a : {sk.colorArg1, sk.colorArg2, sk.alphaArg1, sk.alphaArg2})
            if ((a & TextureArg::SourceMask) == TextureArg::Specular) return true;
    }
    return false;
}

// A stage in use but without a texture is not sampled: it needs no coordinates and reads as white.
bool Sampled(const FixedFunctionKey& k, int st) { return StageUsed(k, st) && k.stage[st].hasTexture; }
// The divisor is the last transformed component, so at least two are needed for one to be left
// over.
bool Projected(const FixedFunctionKey& k, int st) { return k.stage[st].projected && k.stage[st].transformCount >= 2; }
// Whether the fragment stage divides: a divisor that is the same everywhere is divided out per vertex.
bool Divided(const FixedFunctionKey& k, int st) { return Projected(k, st) && !k.stage[st].constantDivisor; }

// Pre-transformed vertices take no fog (their fog factor is 1): no code for it.
bool Fogged(const FixedFunctionKey& k) { return k.fog && !k.rhw; }

// Whether op on arguments within 0…1 can leave 0…1 (every argument is: textures are unsigned
// normalised, the vertex colours and the texture factor are clamped, and so is every stage's
// result). Only those results need clamping, which saves work on every pixel.
bool LeavesUnitRange(std::uint8_t op) {
    switch (static_cast<TextureOp>(op)) {
        case TextureOp::SelectArg1:
        case TextureOp::SelectArg2:
        case TextureOp::Modulate:
        case TextureOp::BlendDiffuseAlpha:
        case TextureOp::BlendTextureAlpha:
        case TextureOp::BlendFactorAlpha:
        case TextureOp::BlendCurrentAlpha: return false;
        // An operation not listed above gets the clamp, the cautious choice for additions.
        // Modulate2x shows the need: 0.8 * 0.8 * 2 is 1.28.
        default: return true;
    }
}

// The varyings of a variant: only what its fragment stage reads, since every one costs
// interpolation on each pixel.
std::string Varyings(const FixedFunctionKey& k, const char* dir) {
    // Flat shading applies to the colours only; texture coordinates and fog are still
    // interpolated. Since the out and in declarations both come from here, their types and
    // qualifiers agree.
    const char* interp = k.flat ? "flat " : "";
    std::string s = std::string(interp) + dir + " vec4 vDiffuse;\n";
    if (UsesSpecular(k)) s += std::string(interp) + dir + " vec4 vSpecular;\n";
    // The third component carries the divisor to the fragment stage. The type chosen here must
    // match what the vertex stage assigns and how the fragment stage samples.
    for (int st = 0; st < kShaderStages; ++st)
        if (Sampled(k, st)) s += std::string(dir) + (Divided(k, st) ? " vec3 vTex" : " vec2 vTex") + std::to_string(st) + ";\n";
    if (Fogged(k)) s += std::string(dir) + " float vFog;\n";
    return s;
}

}  // namespace

// Works in two passes: it first finds which inputs the body will read, then writes the
// declarations and the body. A new read in the body must be added to the first pass too, or the
// shader will not compile.
std::string VertexShaderSource(const FixedFunctionKey& k) {
    std::string s = "#version 330 core\n";
    s += kBlock;
    // Only the inputs the code reads are declared, so that states it ignores make the same text
    // (and share one program).
    const bool lit = k.lighting && !k.rhw;
    bool needNormal = k.hasNormal && !k.rhw && lit;
    bool unitNormal = k.normalize;
    bool readsTex[2] = {false, false};
    for (int st = 0; st < kShaderStages; ++st) {
        if (!Sampled(k, st)) continue;
        const StageKey& sk = k.stage[st];
        // Generation from the normal or the reflection vector needs N even without lighting, and
        // at unit length. The lights share that same N.
        if (sk.texGen == 1 || sk.texGen == 3) needNormal = k.hasNormal && !k.rhw, unitNormal = true;
        // A stage naming a set the vertex lacks reads no input. readsTex has two entries, so the
        // key must not offer more than two sets.
        if (sk.texGen == 0 && sk.texCoordSet < k.texCoordSets) readsTex[sk.texCoordSet] = true;
    }
    // The lit colour reads a vertex colour where a material source names it (the specular one only
    // when specular light is used); the unlit one takes the vertex colours themselves.
    auto litReads = [&](const char* input) {
        for (std::uint8_t source : {k.diffuseSource, k.ambientSource, k.emissiveSource})
            if (SourceOf(k, source, "") == std::string(input)) return true;
        return UsesSpecular(k) && SourceOf(k, k.specularSource, "") == std::string(input);
    };
    const bool readsColor0 = k.hasDiffuse && (lit ? litReads("inColor0") : true);
    const bool readsColor1 = k.hasSpecular && (lit ? litReads("inColor1") : UsesSpecular(k));
    // A pre-transformed position carries rhw in its fourth component. Inputs keep their fixed
    // locations in every variant, whichever of the others are left out.
    s += k.rhw ? "layout(location = 0) in vec4 inPosition;\n" : "layout(location = 0) in vec3 inPosition;\n";
    if (needNormal) s += "layout(location = 1) in vec3 inNormal;\n";
    if (readsColor0) s += "layout(location = 2) in vec4 inColor0;\n";
    if (readsColor1) s += "layout(location = 3) in vec4 inColor1;\n";
    if (readsTex[0]) s += "layout(location = 4) in vec2 inTex0;\n";
    if (readsTex[1]) s += "layout(location = 5) in vec2 inTex1;\n";
    // The two matrices that change with every object are plain uniforms: cheaper to change per
    // draw than a block.
    s += "uniform mat4 worldView;\nuniform mat3 normalMatrix;\n";
    if (k.instanced)
        s += "layout(location = 6) in vec4 inWorldView0;\nlayout(location = 7) in vec4 inWorldView1;\n"
             "layout(location = 8) in vec4 inWorldView2;\nlayout(location = 9) in vec4 inWorldView3;\n"
             "layout(location = 10) in vec3 inNormalMatrix0;\nlayout(location = 11) in vec3 inNormalMatrix1;\n"
             "layout(location = 12) in vec3 inNormalMatrix2;\n";
    s += Varyings(k, "out");
    s += "void main() {\n";
    // An instance brings the two matrices a single draw takes from the uniforms, laid out the same.
    if (k.instanced && !k.rhw)
        s += "    mat4 wv = mat4(inWorldView0, inWorldView1, inWorldView2, inWorldView3);\n"
             "    mat3 nm = mat3(inNormalMatrix0, inNormalMatrix1, inNormalMatrix2);\n";
    else
        s += "    mat4 wv = worldView;\n    mat3 nm = normalMatrix;\n";
    // Scaling the clip position by w leaves the place on screen unchanged but lets the varyings
    // interpolate in perspective: rhw 0.5 gives w = 2, which the later division removes. A zero or
    // negative rhw falls back to w = 1. Here pc is the screen position, not a view-space one.
    if (k.rhw) {
        // w = 1 / rhw; the division by it restores the given screen position.
        s += "    float w = inPosition.w > 0.0 ? 1.0 / inPosition.w : 1.0;\n"
             "    vec4 pc = vec4(inPosition.xyz, 1.0);\n"
             "    gl_Position = (screenToClip * pc) * w;\n";
    } else {
        // pc is the view-space position, which the lights, the fog and the generated coordinates
        // below all rely on.
        s += "    vec4 pc = wv * vec4(inPosition, 1.0);\n"
             "    gl_Position = projection * pc;\n";
    }
    if (needNormal) {
        s += "    vec3 N = nm * inNormal;\n";
        if (unitNormal) s += "    N = normalize(N);\n";
    } else {
        // A zero normal makes every dot(N, L) zero, so a lit vertex without normals keeps its
        // ambient and emissive light and gets no diffuse or specular. Normalising it instead would
        // be undefined.
        s += "    vec3 N = vec3(0.0);\n";
    }
    if (lit) {
        s += "    vec4 dS = " + SourceOf(k, k.diffuseSource, "matDiffuse") + ";\n";
        s += "    vec4 aS = " + SourceOf(k, k.ambientSource, "matAmbient") + ";\n";
        if (UsesSpecular(k)) s += "    vec4 sS = " + SourceOf(k, k.specularSource, "matSpecular") + ";\n";
        s += "    vec4 eS = " + SourceOf(k, k.emissiveSource, "matEmissive") + ";\n";
        s += "    vec3 amb = ambient.rgb, dif = vec3(0.0), spe = vec3(0.0);\n";
        for (int i = 0; i < kShaderLights; ++i) {
            // The loop is unrolled while generating: a mask of binary 101 writes code for lights 0
            // and 2 alone, so the shader itself tests no light switches.
            if (!(k.lightMask & (1u << i))) continue;
            std::string l = "lights[" + std::to_string(i) + "]";
            s += "    {\n";
            if (k.pointLightMask & (1u << i)) {
                // attenuation.w is the range, beyond which the light gives nothing. With factors
                // 1, 0 and 0.25 and a distance of 2, att is 1 / (1 + 0 + 1) = 0.5. The fixed L
                // avoids dividing by zero when the vertex sits on the light, and 1e-6 does so when
                // all the factors are zero.
                s += "        vec3 d = " + l + ".position.xyz - pc.xyz; float dist = length(d);\n"
                     "        vec3 L = dist > 0.0 ? d / dist : vec3(0.0, 0.0, -1.0);\n"
                     "        vec4 at = " + l + ".attenuation;\n"
                     "        float att = dist > at.w ? 0.0 : 1.0 / max(at.x + at.y * dist + at.z * dist * dist, 1e-6);\n";
            } else {
                // The direction goes into the dot product as it stands, so it must already be in
                // view space, of unit length and pointing towards the light.
                s += "        vec3 L = " + l + ".direction.xyz; float att = 1.0;\n";
            }
            s += "        float nl = max(dot(N, L), 0.0);\n"
                 "        amb += " + l + ".ambient.rgb * att;\n"
                 "        dif += " + l + ".diffuse.rgb * nl * att;\n";
            // The highlight uses the half vector between the light and the eye, which is at the
            // origin of view space. If only a texture argument asks for specular, this code is
            // left out: spe stays zero, and vSpecular carries just the source's alpha.
            if (k.specularEnable)
                s += "        if (nl > 0.0) { vec3 H = normalize(normalize(-pc.xyz) + L);\n"
                     "            spe += " + l + ".specular.rgb * pow(max(dot(N, H), 0.0), params.x) * att; }\n";
            s += "    }\n";
        }
        // Alpha comes from the diffuse source alone; lights never change it.
        s += "    vDiffuse = vec4(clamp(eS.rgb + aS.rgb * amb + dS.rgb * dif, 0.0, 1.0), clamp(dS.a, 0.0, 1.0));\n";
        if (UsesSpecular(k)) s += "    vSpecular = vec4(clamp(sS.rgb * spe, 0.0, 1.0), sS.a);\n";
    } else {
        // Pre-transformed vertices also come this way. Missing colours take neutral values: white
        // for diffuse, which leaves a modulated texture unchanged, and zero for specular, which
        // adds nothing.
        s += readsColor0 ? "    vDiffuse = inColor0;\n" : "    vDiffuse = vec4(1.0);\n";
        if (UsesSpecular(k)) s += readsColor1 ? "    vSpecular = inColor1;\n" : "    vSpecular = vec4(0.0);\n";
    }
    for (int st = 0; st < kShaderStages; ++st) {
        const StageKey& sk = k.stage[st];
        std::string out = "vTex" + std::to_string(st);
        if (!Sampled(k, st)) continue;
        std::string in;
        switch (sk.texGen) {
            case 1: in = "vec4(N, 1.0)"; break;
            case 2: in = "vec4(pc.xyz, 1.0)"; break;
            case 3: in = "vec4(reflect(normalize(pc.xyz), N), 1.0)"; break;
            default:
                // The 1 sits in the third place, so a two-dimensional offset belongs in the third
                // column of the texture matrix: u = 0.25 with an offset of 0.5 and no scaling
                // gives 0.75. Generated coordinates have their 1 in the fourth place and take the
                // offset from the fourth column.
                if (sk.texCoordSet < k.texCoordSets) in = "vec4(inTex" + std::to_string(sk.texCoordSet) + ", 1.0, 0.0)";
                else in = "vec4(0.0, 0.0, 1.0, 0.0)";
                break;
        }
        if (sk.transformCount == 0) {
            s += "    " + out + " = " + in + ".xy;\n";
        } else {
            s += "    { vec4 o = texMatrix[" + std::to_string(st) + "] * " + in + ";\n";
            // The divisor for a count of 2, 3 or 4 is y, z or w: with count 3, (2, 1, 4) ends as
            // (0.5, 0.25). A varying divisor must travel undivided, because the quotient does not
            // interpolate linearly. Each branch below closes the brace opened above, which keeps o
            // local to its stage.
            const char* q = sk.transformCount == 4 ? "o.w" : sk.transformCount == 3 ? "o.z" : "o.y";
            if (sk.transformCount == 1) s += "      " + out + " = vec2(o.x, 0.0); }\n";
            else if (Divided(k, st)) s += "      " + out + " = vec3(o.xy, " + q + "); }\n";
            else if (Projected(k, st)) s += "      " + out + " = o.xy / " + q + "; }\n";
            else s += "      " + out + " = o.xy; }\n";
        }
    }
    // Linear fog by view depth, where 1 means no fog: from 10 to 110, a depth of 60 gives 0.5. The
    // 1e-6 avoids a division by zero when start and end coincide, which leaves a hard edge at that
    // depth.
    if (Fogged(k)) s += "    vFog = clamp((params.z - pc.z) / max(params.z - params.y, 1e-6), 0.0, 1.0);\n";
    s += "}\n";
    return s;
}

std::string FragmentShaderSource(const FixedFunctionKey& k) {
    std::string s = "#version 330 core\n";
    s += kBlock;
    s += Varyings(k, "in");
    // The samplers are declared whether used or not, and kShaderStages must not exceed their
    // number.
    s += "uniform sampler2D tex0;\nuniform sampler2D tex1;\nuniform sampler2D tex2;\nout vec4 fragColor;\n";
    s += "void main() {\n    vec4 current = vDiffuse;\n";
    for (int st = 0; st < kShaderStages; ++st) {
        const StageKey& sk = k.stage[st];
        if (!StageUsed(k, st)) break;
        std::string t = "t" + std::to_string(st);
        std::string tc = "vTex" + std::to_string(st);
        if (sk.hasTexture)
            s += "    vec4 " + t + " = texture(tex" + std::to_string(st) + ", " + (Divided(k, st) ? tc + ".xy / " + tc + ".z" : tc) + ");\n";
        else
            s += "    vec4 " + t + " = vec4(1.0);\n";
        // Both expressions read the colour left by the previous stage: rgb and a are locals, and
        // current is assigned only after both are computed. Writing to current earlier would let
        // the alpha expression see this stage's colour.
        std::string c = "(" + Op(sk.colorOp, Arg(sk.colorArg1, st, "current"), Arg(sk.colorArg2, st, "current"), st) + ").rgb";
        if (LeavesUnitRange(sk.colorOp)) c = "clamp(" + c + ", 0.0, 1.0)";
        s += "    {\n        vec3 rgb = " + c + ";\n";
        // Disabling alpha alone does not end the chain: the colour is still combined and the
        // earlier alpha passes through.
        if (sk.alphaOp == static_cast<std::uint8_t>(TextureOp::Disable)) {
            s += "        float a = current.a;\n";
        } else {
            std::string a = "(" + Op(sk.alphaOp, Arg(sk.alphaArg1, st, "current"), Arg(sk.alphaArg2, st, "current"), st) + ").a";
            if (LeavesUnitRange(sk.alphaOp)) a = "clamp(" + a + ", 0.0, 1.0)";
            s += "        float a = " + a + ";\n";
        }
        s += "        current = vec4(rgb, a);\n    }\n";
    }
    // Specular is added after the last texture stage, so textures do not darken it, and before the
    // fog, so that highlights fade with distance too. Neither step touches alpha, which the test
    // below reads.
    if (k.specularEnable) s += "    current.rgb = clamp(current.rgb + vSpecular.rgb, 0.0, 1.0);\n";
    if (Fogged(k)) s += "    current.rgb = mix(fogColor.rgb, current.rgb, vFog);\n";
    // Alpha is rounded to the 0…255 scale, on which params.w must also be given; 0.2 becomes 51.
    // Without the rounding, Equal and NotEqual would hinge on tiny interpolation errors.
    if (k.alphaTest)
        s += std::string("    { float a = floor(current.a * 255.0 + 0.5); float ref = params.w;\n      if (!(") +
             CompareExpr(k.alphaFunc) + ")) discard; }\n";
    s += "    fragColor = current;\n}\n";
    return s;
}

}  // namespace bw::gl
