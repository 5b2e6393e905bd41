// SPDX-License-Identifier: GPL-2.0-or-later
#include "expr/program_recorder.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "core/compiled_expression.h"
#include "expr/function_table.h"
#include "expr/interval_evaluation.h"
#include "expr/operations.h"
#include "expr/program_steps.h"
#include "expr/reduction.h"

namespace velunis {
namespace {

// One value of the reduction: a constant, x, or an operation on two or one
// earlier nodes. Every literal and every operation gets its own node, so
// an operation node is the operand of at most one other.
enum class NodeKind : uint8_t { Constant, X, Binary, Function };

struct Node {
    NodeKind kind = NodeKind::Constant;
    TokenKind op = TokenKind::Empty;
    FunctionCode function = FunctionCode::SR;
    int16_t a = 0;
    int16_t b = 0;
    float value = 0.0f;
    ConstantBounds bounds;  // of a constant: the real value that `value` rounds
};

// A literal or a merge per token at most, plus the shared zero and x.
constexpr int kMaxNodes = 2 * (kMaxTokens + 1) + 2;
constexpr int16_t kZeroNode = 0;
constexpr int16_t kXNode = 1;

// The reduction's value domain that records instead of computing. Operations
// on constants are carried out at once with the evaluator's own arithmetic;
// one that faults makes the formula undefined everywhere.
class NodeRecorder {
public:
    using Value = int16_t;

    NodeRecorder() {
        nodes_.reserve(kMaxNodes);
        nodes_.push_back(Node{});                                                                 // kZeroNode
        nodes_.push_back(Node{NodeKind::X, TokenKind::Empty, FunctionCode::SR, 0, 0, 0.0f, {}});  // kXNode
    }

    Value Zero() { return kZeroNode; }
    Value Variable() { return kXNode; }
    Value Literal(float v) { return Constant(v, ConstantBounds{v, v, false}); }
    Value TypedLiteral(const Token& token) {
        if (!token.typed_inexact) return Literal(token.value);
        return Constant(token.value, ConstantBounds{token.typed_low, token.typed_high, false});
    }

    Value Binary(TokenKind op, Value a, Value b) {
        if (IsConstant(a) && IsConstant(b)) {
            float r;
            if (!ApplyOperator(op, At(a).value, At(b).value, r)) return Fault(a);
            return Constant(r, FoldOperator(op, At(a).bounds, At(b).bounds));
        }
        return Add(Node{NodeKind::Binary, op, FunctionCode::SR, a, b, 0.0f, {}});
    }

    Value Function(FunctionCode function, Value old, Value a) {
        if (IsConstant(a)) {
            float r;
            if (!ApplyFunction(function, At(a).value, r)) return Fault(old);
            return Constant(r, FoldFunction(function, At(a).bounds));
        }
        return Add(Node{NodeKind::Function, TokenKind::Empty, function, a, 0, 0.0f, {}});
    }

    const Node& At(Value v) const { return nodes_[static_cast<size_t>(v)]; }
    bool IsConstant(Value v) const { return At(v).kind == NodeKind::Constant; }
    int count() const { return static_cast<int>(nodes_.size()); }
    bool undefined() const { return undefined_; }
    bool overflow() const { return overflow_; }

private:
    Value Constant(float v, const ConstantBounds& bounds) {
        return Add(Node{NodeKind::Constant, TokenKind::Empty, FunctionCode::SR, 0, 0, v, bounds});
    }

    Value Add(const Node& node) {
        if (nodes_.size() == kMaxNodes) {
            overflow_ = true;
            return kZeroNode;
        }
        nodes_.push_back(node);
        return static_cast<Value>(nodes_.size() - 1);
    }

    Value Fault(Value unchanged) {
        undefined_ = true;
        return unchanged;
    }

    // Only the nodes recorded are made (the table's room is for the longest
    // formula, and a compile runs at every field left and every curve).
    std::vector<Node> nodes_;
    bool undefined_ = false;
    bool overflow_ = false;
};

constexpr StepCode kBinaryBase[] = {StepCode::AddAccK, StepCode::SubAccK, StepCode::MulAccK, StepCode::DivAccK,
                                    StepCode::PowAccK};

// Offsets of the operand forms within each operator's block of steps.
enum class Form : uint8_t { AccK, AccX, StackAcc, KAcc, XAcc, XK };

StepCode BinaryStep(TokenKind op, Form form) {
    const int base = static_cast<int>(op) - static_cast<int>(TokenKind::Plus);
    return static_cast<StepCode>(static_cast<int>(kBinaryBase[base]) + static_cast<int>(form));
}

bool Commutes(TokenKind op) { return op == TokenKind::Plus || op == TokenKind::Times; }

// A power of two whose reciprocal is a float too: dividing by it gives the
// float that multiplying by that exact reciprocal gives, faults included,
// without the divider's latency.
bool ExactReciprocal(float k, float& reciprocal) {
    int exponent = 0;
    if (std::frexp(std::fabs(k), &exponent) != 0.5f || exponent < -124 || exponent > 126) return false;
    reciprocal = 1.0f / k;
    return true;
}

class ProgramWriter {
public:
    ProgramWriter(const NodeRecorder& nodes, EvaluationProgram& program) : nodes_(nodes), program_(program) {}

    void Emit(int16_t v) {
        const Node& node = nodes_.At(v);
        switch (node.kind) {
            case NodeKind::Constant: Put(StepCode::LoadK, node.value, node.bounds); return;
            case NodeKind::X: Put(StepCode::LoadX); return;
            case NodeKind::Function:
                if (IsX(node.a)) {
                    Put(StepCode::FunctionX, 0.0f, {}, node.function);
                } else {
                    Emit(node.a);
                    Put(StepCode::Function, 0.0f, {}, node.function);
                }
                return;
            case NodeKind::Binary: EmitBinary(node); return;
        }
    }

    void Put(StepCode code, float k = 0.0f, const ConstantBounds& bounds = {},
             FunctionCode function = FunctionCode::SR) {
        PutWhich(code, k, static_cast<uint8_t>(function), bounds);
    }

    // `bounds` are those of the step's constant operand (`k`, or the
    // exponent of a power step).
    void PutWhich(StepCode code, float k, uint8_t which, const ConstantBounds& bounds = {}) {
        if (size_ == kMaxProgramSteps) {
            overflow_ = true;
            return;
        }
        program_.plain[static_cast<size_t>(size_)] = PlainStep{code, which, bounds};
        EvaluationStep& step = program_.steps[static_cast<size_t>(size_++)];
        program_.written = static_cast<uint16_t>(size_);
        step = EvaluationStep{};
        step.handler = HandlerOf(code, which);
        step.code = code;
        step.function = which;
        step.k = k;
    }

    bool overflow() const { return overflow_; }

private:
    bool IsX(int16_t v) const { return nodes_.At(v).kind == NodeKind::X; }
    bool IsLeaf(int16_t v) const { return nodes_.IsConstant(v) || IsX(v); }

    void EmitBinary(const Node& node) {
        int16_t a = node.a;
        int16_t b = node.b;
        // x op k has its own step; k op x becomes it where the order is free
        // (single-precision sums and products are exactly commutative).
        if (Commutes(node.op) && nodes_.IsConstant(a) && IsX(b)) std::swap(a, b);
        TokenKind op = node.op;
        float b_constant = nodes_.IsConstant(b) ? nodes_.At(b).value : 0.0f;
        ConstantBounds b_bounds = nodes_.At(b).bounds;
        if (op == TokenKind::Divide && nodes_.IsConstant(b) && ExactReciprocal(b_constant, b_constant)) {
            op = TokenKind::Times;
            b_bounds = FoldOperator(TokenKind::Divide, ConstantBounds{1, 1, false}, b_bounds);
        }

        SmallPower power{};
        const bool constant_exponent = node.op == TokenKind::Power && nodes_.IsConstant(b);
        if (node.op == TokenKind::Times && IsX(a) && IsX(b)) {
            Put(StepCode::SquareX, 0.0f,
                ConstantBounds{2, 2, false});  // the same float as the product: x^2 is exact in double
        } else if (constant_exponent && nodes_.At(b).value == 2.0f) {
            if (IsX(a)) {
                Put(StepCode::SquareX, 0.0f, b_bounds);
            } else {
                Emit(a);
                Put(StepCode::Square, 0.0f, b_bounds);
            }
        } else if (constant_exponent && SmallPowerOf(nodes_.At(b).value, power)) {
            if (IsX(a)) {
                PutWhich(StepCode::SmallPowerX, 0.0f, static_cast<uint8_t>(power), b_bounds);
            } else {
                Emit(a);
                PutWhich(StepCode::SmallPower, 0.0f, static_cast<uint8_t>(power), b_bounds);
            }
        } else if (IsX(a) && nodes_.IsConstant(b)) {
            Put(BinaryStep(op, Form::XK), b_constant, b_bounds);
        } else if (IsLeaf(b)) {
            Emit(a);
            if (IsX(b)) {
                Put(BinaryStep(node.op, Form::AccX));
            } else {
                Put(BinaryStep(op, Form::AccK), b_constant, b_bounds);
            }
        } else if (IsLeaf(a)) {
            Emit(b);
            if (IsX(a)) {
                Put(BinaryStep(node.op, Form::XAcc));
            } else {
                Put(BinaryStep(node.op, Form::KAcc), nodes_.At(a).value, nodes_.At(a).bounds);
            }
        } else {
            Emit(a);
            Put(StepCode::Push);
            if (++depth_ > kMaxProgramStack) overflow_ = true;
            Emit(b);
            --depth_;
            Put(BinaryStep(node.op, Form::StackAcc));
        }
    }

    const NodeRecorder& nodes_;
    EvaluationProgram& program_;
    int size_ = 0;
    int depth_ = 0;
    bool overflow_ = false;
};

}  // namespace

void BuildEvaluationProgram(CompiledExpression& expr) {
    EvaluationProgram& program = expr.program;
    program.Clear();

    NodeRecorder nodes;
    Reduction<NodeRecorder> reduction(expr, nodes);
    int16_t result = kZeroNode;
    const bool reduced = reduction.Run(result);
    if (nodes.overflow()) return;  // left to the evaluation by reduction

    for (int k = 1; k <= expr.TokenCount; ++k) {
        if (expr.tokens[static_cast<size_t>(k)].kind == TokenKind::X) program.uses_x = true;
    }

    ProgramWriter writer(nodes, program);
    if (!reduced || nodes.undefined()) {
        writer.Put(StepCode::Undefined);
        program.kind = ProgramKind::Steps;
        return;
    }

    // A merge can drop a value that was already computed (only in lists whose
    // last tokens the compiler's check never reached); its operations still
    // run, because any of them may fault.
    std::array<bool, kMaxNodes> used{};
    for (int v = 0; v < nodes.count(); ++v) {
        const Node& node = nodes.At(static_cast<int16_t>(v));
        if (node.kind == NodeKind::Binary) used[static_cast<size_t>(node.b)] = true;
        if (node.kind == NodeKind::Binary || node.kind == NodeKind::Function) used[static_cast<size_t>(node.a)] = true;
    }
    for (int v = 0; v < nodes.count(); ++v) {
        const auto id = static_cast<int16_t>(v);
        const NodeKind kind = nodes.At(id).kind;
        const bool operation = kind == NodeKind::Binary || kind == NodeKind::Function;
        if (operation && !used[static_cast<size_t>(v)] && id != result) writer.Emit(id);
    }
    writer.Emit(result);
    writer.Put(StepCode::End);
    if (writer.overflow()) return;
    FuseSteps(program);
    const bool constant = !program.uses_x && program.steps[0].code == StepCode::LoadK;
    program.kind = constant ? ProgramKind::Constant : ProgramKind::Steps;
    program.constant = program.steps[0].k;
    program.constant_bounds = program.plain[0].k;
}

}  // namespace velunis
