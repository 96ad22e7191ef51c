/*
 * Finds or makes the password key in the Secret Service through libsecret's blocking calls, cut
 * off by a time limit. Each find or findOrCreate holds its own Conversation, whose one cancellable
 * is passed to every service call, so the limit covers connecting, searching and storing together.
 * A helper thread cancels it when the time is up. Conversation::create uses the connection opened
 * by Conversation::find, so find has to run first. Trouble with the service is reported as a
 * KeyLookup with a reason, not as an exception.
 */
#include "platform/password/secret_service_key_store.h"

#include "platform/session/session_bus.h"

#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace platform {

namespace {

constexpr const char* kItemLabel = "Veltrask password key";

template <typename T>
struct GObjectUnref {
    void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref<T>>;

// unique_ptr skips its deleter for a null pointer, so the null error left by a successful call
// never reaches g_error_free.
struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct SecretValueUnref {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using SecretValuePtr = std::unique_ptr<SecretValue, SecretValueUnref>;

struct HashTableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using AttributesPtr = std::unique_ptr<GHashTable, HashTableUnref>;

// Frees the list and drops its reference on each item, so an item taken from the list is valid
// only while the list lives. A null list is simply an empty one.
struct ItemListFree {
    void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};
using ItemListPtr = std::unique_ptr<GList, ItemListFree>;


// The table has no free functions for its entries and only borrows the two static strings; an
// allocated string put here would leak. Callers pass a temporary table, which lives until the
// synchronous call has returned.
AttributesPtr keyAttributes() {
    AttributesPtr attributes(g_hash_table_new(g_str_hash, g_str_equal));
    g_hash_table_insert(attributes.get(),
                        const_cast<char*>(SecretServiceKeyStore::kPurposeAttribute),
                        const_cast<char*>(SecretServiceKeyStore::kPurpose));
    return attributes;
}

// Cancels a GCancellable when the time limit passes, unless it is destroyed first.
class CancelAfter {
public:
    CancelAfter(GCancellable* cancellable, std::chrono::milliseconds limit)
        : thread_([this, cancellable, limit](std::stop_token stop) {
              std::unique_lock lock(mutex_);
              // The predicate is constantly false, so spurious wake-ups do not end the wait, and
              // wait_for returns false both at the limit and on a stop request. The stop_requested
              // check tells them apart: destroying the object early must not cancel anything.
              if (!wakeUp_.wait_for(lock, stop, limit, [] { return false; }) &&
                  !stop.stop_requested()) {
                  g_cancellable_cancel(cancellable);
              }
          }) {}

private:
    std::mutex mutex_;
    std::condition_variable_any wakeUp_;
    std::jthread thread_;  // last member: joined before the others go away
};

// One conversation with the Secret Service, bounded by the time limit as a whole.
class Conversation {
public:
    // The clock starts here, before connecting. With a limit of 750 ms, a search that ends after
    // 500 ms leaves 250 ms for creating the key.
    explicit Conversation(std::chrono::milliseconds limit)
        : cancellable_(g_cancellable_new()), deadline_(cancellable_.get(), limit) {}

    KeyLookup find() {
        if (!connect()) return failure("the Secret Service does not answer");

        GError* rawError = nullptr;
        // No SECRET_SEARCH_UNLOCK: a locked item is reported, never unlocked by a prompt.
        ItemListPtr items(secret_service_search_sync(
            service_.get(), SecretServiceKeyStore::schema(), keyAttributes().get(),
            static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS),
            cancellable_.get(), &rawError));
        ErrorPtr error(rawError);
        if (error) return failure("the Secret Service cannot be searched");

        // The first valid key wins over whatever else the search returned. Without one, locked
        // outranks damaged, because the locked item may hold the good key: one locked and one
        // damaged item give Unavailable. Missing is left for a search with no items, and it is the
        // only result that lets findOrCreate make a key.
        bool locked = false;
        bool damaged = false;
        for (GList* node = items.get(); node != nullptr; node = node->next) {
            SecretItem* item = SECRET_ITEM(node->data);
            if (secret_item_get_locked(item)) {
                locked = true;
                continue;
            }
            SecretValuePtr value(secret_item_get_secret(item));
            if (!value) {
                damaged = true;
                continue;
            }
            gsize length = 0;
            // The text belongs to the value, which must stay alive until fromText has read it.
            const gchar* text = secret_value_get(value.get(), &length);
            if (std::optional<SecretKey> key = SecretKey::fromText(text, length)) {
                return KeyLookup::found(*key);
            }
            damaged = true;
        }
        if (locked) return KeyLookup::unavailable("the keyring that holds the key is locked");
        if (damaged) return KeyLookup::damaged("the key in the Secret Service is not valid");
        return KeyLookup::missing("the Secret Service holds no password key");
    }

    KeyLookup create() {
        GError* rawError = nullptr;
        GObjectPtr<SecretCollection> collection(secret_collection_for_alias_sync(
            service_.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, cancellable_.get(),
            &rawError));
        ErrorPtr error(rawError);
        if (error) return failure("the Secret Service does not answer");
        // No error and no collection means that the default alias points to no keyring, which is
        // not a failed call.
        if (!collection) return KeyLookup::unavailable("the Secret Service has no default keyring");
        // Storing into a locked keyring would ask for its password; the key file is used then.
        if (secret_collection_get_locked(collection.get())) {
            return KeyLookup::unavailable("the default keyring is locked");
        }

        SecretKey key = SecretKey::random();
        std::string text = key.toText();
        SecretValuePtr value(
            secret_value_new(text.data(), static_cast<gssize>(text.size()), "text/plain"));
        // secret_value_new has copied the text, so this copy can be wiped before the call that may
        // block.
        util::wipe(text);
        // GLib wants the error pointer null on entry. It still is, because an error from the
        // collection lookup has already returned. Without the replace flag, an item with the same
        // attributes is not overwritten.
        GObjectPtr<SecretItem> item(secret_item_create_sync(
            collection.get(), SecretServiceKeyStore::schema(), keyAttributes().get(), kItemLabel,
            value.get(), SECRET_ITEM_CREATE_NONE, cancellable_.get(), &rawError));
        error.reset(rawError);
        if (error || !item) return failure("the key cannot be stored in the Secret Service");
        return KeyLookup::found(key);
    }

private:
    bool connect() {
        GError* rawError = nullptr;
        service_.reset(
            secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, cancellable_.get(), &rawError));
        ErrorPtr error(rawError);
        return !error && service_;
    }

    // Once the limit has passed, a failed call is put down to the timeout, whatever step it was
    // in. The status is Unavailable either way, so sealing goes on to the key file and opening
    // reports StoreUnavailable.
    KeyLookup failure(const std::string& what) const {
        if (g_cancellable_is_cancelled(cancellable_.get())) {
            return KeyLookup::unavailable("the Secret Service did not answer in time");
        }
        return KeyLookup::unavailable(what);
    }

    GObjectPtr<GCancellable> cancellable_;
    GObjectPtr<SecretService> service_;
    CancelAfter deadline_;  // after cancellable_: stopped before the cancellable goes away
};

}  // namespace

SecretServiceKeyStore::SecretServiceKeyStore(std::chrono::milliseconds limit) : limit_(limit) {}

const SecretSchema* SecretServiceKeyStore::schema() {
    // Built once and kept for the life of the program, so the pointer stays valid. Zeroing leaves
    // the unused attribute slots null, which ends the list. With SECRET_SCHEMA_NONE the schema
    // name is part of the match, so changing it would hide keys already stored.
    static const SecretSchema schema = [] {
        SecretSchema made{};
        made.name = "net.veltrask.PasswordKey";
        made.flags = SECRET_SCHEMA_NONE;
        made.attributes[0] = {kPurposeAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return made;
    }();
    return &schema;
}

KeyLookup SecretServiceKeyStore::find() {
    // Without a bus, libsecret would start one of its own (autolaunch).
    if (!sessionBusNamed()) return KeyLookup::unavailable("no desktop session bus");
    return Conversation(limit_).find();
}

KeyLookup SecretServiceKeyStore::findOrCreate() {
    // Without a bus, libsecret would start one of its own (autolaunch).
    if (!sessionBusNamed()) return KeyLookup::unavailable("no desktop session bus");
    Conversation conversation(limit_);
    KeyLookup lookup = conversation.find();
    // A locked, damaged or unreachable key is handed back as it is. Making another would put a
    // second key beside one that existing passwords may depend on.
    if (lookup.status != KeyLookup::Status::Missing) return lookup;
    return conversation.create();
}

}  // namespace platform
