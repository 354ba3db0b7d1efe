/*
 * Checks the console functors, which bind an object to one of its methods and run it either with
 * plain arguments or with pointers to typed values. A small target class counts its calls and
 * keeps the last arguments, so a test can tell a refused call from one that reached the method.
 */
#include "platform/console/Functor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
using namespace console;

// A refused call leaves the counter and the last values as they were, which is how the tests show
// that nothing ran.
class CTarget
{
public:
    bool none()
    {
        ++calls;
        return true;
    }
    bool number(int value)
    {
        ++calls;
        lastInt = value;
        return true;
    }
    bool text(const char* value)
    {
        ++calls;
        lastText = value;
        return true;
    }
    bool pair(int a, const char* b)
    {
        ++calls;
        lastInt = a;
        lastText = b;
        return true;
    }
    int calls = 0;
    int lastInt = 0;
    std::string lastText;
};

TEST(ConsoleFunctor, NamesItsTypesAndArguments)
{
    CTarget target;
    TCFunctor2<CTarget, bool, int, const char*> functor(&target, &CTarget::pair);
    EXPECT_EQ(functor.getArgumentCount(), 2);
    // A class name carries the prefix "class " while bool and int stand bare. The unnamed
    // namespace is part of the expected text, so moving CTarget out of it breaks this line.
    EXPECT_STREQ(functor.getClassTypeName(), "class (anonymous namespace)::CTarget");
    EXPECT_STREQ(functor.getResultTypeName(), "bool");
    EXPECT_STREQ(functor.getArgumentTypeName(0), "int");
    EXPECT_STREQ(functor.getArgumentTypeName(1), "char const*");
    // Index 2 is one past the last argument and gives null, not an empty text.
    EXPECT_EQ(functor.getArgumentTypeName(2), nullptr);
    EXPECT_NE(std::strstr(functor.getTypeName(), "TCFunctor2"), nullptr);
    EXPECT_STREQ(typeName<float>(), "float");
}

TEST(ConsoleFunctor, RunsOnlyTheCallOfItsOwnCountWithValuesOfItsTypes)
{
    CTarget target;
    TCFunctor1<CTarget, bool, int> number(&target, &CTarget::number);
    const TCType<int> seven(7);
    const TCType<float> real(7.0f);
    const TCType<const char*> word("7");
    TIFunctor<bool>& call = number;

    EXPECT_FALSE(call(&real)) << "a float for an int";
    EXPECT_FALSE(call(&word)) << "text for an int";
    EXPECT_FALSE(call(nullptr)) << "no value";
    EXPECT_FALSE(call()) << "no arguments";
    EXPECT_FALSE(call(&seven, &seven)) << "two arguments";
    EXPECT_FALSE(call(&seven, &seven, &seven, &seven, &seven, &seven, &seven));
    EXPECT_EQ(target.calls, 0) << "no mismatch reaches the function";

    EXPECT_TRUE(call(&seven));
    EXPECT_EQ(target.calls, 1);
    EXPECT_EQ(target.lastInt, 7);
    EXPECT_TRUE(number.call(-3)) << "the plain call";
    EXPECT_EQ(target.lastInt, -3);

    TCFunctor2<CTarget, bool, int, const char*> pair(&target, &CTarget::pair);
    EXPECT_FALSE(pair(&word, &seven)) << "the values the wrong way round";
    EXPECT_TRUE(pair(&seven, &word));
    EXPECT_EQ(target.lastText, "7");
    // The three are the matching call, the plain call and this pair; the swapped arguments added
    // none.
    EXPECT_EQ(target.calls, 3);
}

TEST(ConsoleFunctor, AnswersItsDefaultWithoutAnObject)
{
    // The third argument is the answer given when there is nothing to call. Left out, as for
    // noMethod, the answer is false.
    TCFunctor0<CTarget, bool> unbound(nullptr, &CTarget::none, true);
    EXPECT_TRUE(unbound());
    TCFunctor0<CTarget, bool> noMethod(nullptr, nullptr);
    EXPECT_FALSE(noMethod());
}

TEST(ConsoleFunctor, ClonesAndAssignsOnlyFromItsOwnKind)
{
    CTarget first;
    CTarget second;
    TCFunctor1<CTarget, bool, const char*> a(&first, &CTarget::text);
    // The caller owns the clone, and it comes back as IFunctor, so it has to be cast to the form
    // with the bool result before it can be called.
    std::unique_ptr<IFunctor> copy(a.clone());
    const TCType<const char*> word("hi");
    EXPECT_TRUE((*dynamic_cast<TIFunctor<bool>*>(copy.get()))(&word));
    EXPECT_EQ(first.lastText, "hi");

    TCFunctor1<CTarget, bool, const char*> b(&second, &CTarget::text);
    a.assign(b);
    EXPECT_TRUE(a(&word));
    EXPECT_EQ(second.calls, 1) << "assigned from the same kind";

    // Had this assignment been taken, the text would no longer fit the int parameter and
    // second.calls would stay at 1.
    TCFunctor1<CTarget, bool, int> other(&first, &CTarget::number);
    a.assign(other);
    EXPECT_TRUE(a(&word));
    EXPECT_EQ(second.calls, 2) << "another kind changes nothing";
}
} // namespace
