#pragma once
// What a step on a worker hands back to the simulation thread. A simulated
// object stepping apart (CSimulated::canSimulateApart) may still have
// something to say to the rest of the world: a line for the print channel,
// a message to another object. It posts it here; the controllers' pass
// keeps it in that object's own queue and runs every queue once all the
// steps of the pass are over, on the simulation thread, in the objects'
// registration order. What the world sees is then the same whatever the
// number of workers and however they shared the objects out. Outside such
// a step the post runs at once.
#include <functional>
#include <utility>
#include <vector>

namespace SimulationSystem
{
using ApartPosts = std::vector<std::function<void()>>;

namespace ApartPostsDetail
{
inline thread_local ApartPosts* t_pPosts = nullptr;
} // namespace ApartPostsDetail

// Now, or after the pass when the calling thread steps an object apart.
template <typename TPost>
void postAfterApartStep(TPost&& post)
{
    if (ApartPosts* posts = ApartPostsDetail::t_pPosts)
        posts->emplace_back(std::forward<TPost>(post));
    else
        post();
}

// Whether the calling thread's posts wait for the end of the pass.
inline bool postsWaitForPass() { return ApartPostsDetail::t_pPosts != nullptr; }

// While it lives, the calling thread's posts go to the queue.
class CApartPostsScope
{
public:
    explicit CApartPostsScope(ApartPosts& posts) : m_pPrevious(ApartPostsDetail::t_pPosts)
    {
        ApartPostsDetail::t_pPosts = &posts;
    }
    ~CApartPostsScope() { ApartPostsDetail::t_pPosts = m_pPrevious; }
    CApartPostsScope(const CApartPostsScope&) = delete;
    CApartPostsScope& operator=(const CApartPostsScope&) = delete;

private:
    ApartPosts* m_pPrevious;
};
} // namespace SimulationSystem
