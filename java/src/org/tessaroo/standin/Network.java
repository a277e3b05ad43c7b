package org.tessaroo.standin;

import android.os.Bundle;
import com.social.facebook.Dialog;
import com.social.facebook.Request;
import com.social.facebook.Session;
import com.social.facebook.WebDialog;
import com.social.twitter.Twitter;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Map;

/**
 * A stand-in for the social network behind the bridged classes: accounts with friends and scores, a
 * stored log-in, the open session with its permissions, the graph with its app requests, and the
 * dialogs, which wait until a test answers, cancels or fails them.
 *
 * Everything the native side hears goes through {@link MainLoop}: a call from native code never
 * answers inside the call (except the session's start, which the launch needs at once), and an answer
 * that needs a person (log-in, dialogs) comes one frame after the call at the earliest.
 *
 * The public static methods are the control API for tests and the runner. All of it runs on the
 * engine's main thread.
 */
public final class Network {
    private Network() {}

    // Error codes the Java side reports to the native side; 0 is success.
    public static final int OK = 0;
    public static final int CANCELLED = 1;
    public static final int FAILED = 2;
    public static final int BAD_REQUEST = 100;
    public static final int NOT_SIGNED_IN = 190;
    public static final int NO_PERMISSION = 200;

    // Session states as the native side numbers them.
    public static final int CREATED = 1;
    public static final int CREATED_TOKEN_LOADED = 2;
    public static final int OPENING = 3;
    public static final int OPENED = 4;
    public static final int OPENED_TOKEN_UPDATED = 5;
    public static final int CLOSED_LOGIN_FAILED = 6;
    public static final int CLOSED = 7;

    // How the player answers the next log-in screen.
    public static final int LOGIN_ACCEPT = 0;
    public static final int LOGIN_REFUSE = 1;
    public static final int LOGIN_CANCEL = 2;
    public static final int LOGIN_WAIT = 3;

    static final int GET = 0;
    static final int POST = 1;
    static final int DELETE = 2;

    private static final String GRAPH = "http://127.0.0.1/v2.0/";

    static final class Account {
        String id, name, firstName, lastName;
        boolean installed = true;
        final LinkedHashSet<String> friends = new LinkedHashSet<>();
        Integer score;
    }

    static final class AppRequest {
        String id, fromId, toId, message, data, createdTime;
    }

    static final class Login {
        String accountId;
        String token;
        final ArrayList<String> permissions = new ArrayList<>();
    }

    static final class Call {
        long code;
        String path;
        int method;
        Bundle params;
    }

    static final class Answer {
        long code;
        int error;
        String text;
        String result;
    }

    static final class Shown {
        long code;
        String name;
        Bundle params;
        boolean done;
    }

    static final class Tweet {
        String message, imagePath;
    }

    private static String appId;
    private static LinkedHashMap<String, Account> accounts;
    private static Login stored;
    private static Login current;
    private static int state;
    private static int loginAnswer;
    private static String loginAccount;
    private static boolean loginPending;
    private static boolean grantPermissions;
    private static boolean duplicateCompletions;
    private static boolean holdRequests;
    private static boolean shareAvailable;
    private static boolean holdTweets;
    private static int tweetResult;
    private static boolean tweetPending;
    private static int tokenCounter;
    private static int requestIdCounter;
    private static int postCounter;
    private static int clock;
    private static LinkedHashMap<String, AppRequest> appRequests;
    private static HashMap<String, Integer> failures;
    private static HashMap<String, String> rawAnswers;
    private static ArrayList<Call> calls;
    private static ArrayList<Answer> heldAnswers;
    private static ArrayList<Shown> dialogs;
    private static ArrayList<Shown> shareDialogs;
    private static ArrayList<Tweet> tweets;
    private static HashMap<String, Integer> counters;
    private static String lastOpenPermissions;
    private static int lastOpenAudience;
    private static int lastOpenBehavior;
    private static boolean lastOpenAllowUi;
    private static ArrayList<String> permissionRequests;

    static {
        reset();
    }

    // ---------------------------------------------------------------------------------------------
    // Control API: set-up

    /** Back to a fresh install: no accounts, no stored log-in, nothing queued or recorded. */
    public static void reset() {
        appId = "100200300400500";
        accounts = new LinkedHashMap<>();
        stored = null;
        current = null;
        state = 0;
        loginAnswer = LOGIN_ACCEPT;
        loginAccount = null;
        loginPending = false;
        grantPermissions = true;
        duplicateCompletions = false;
        holdRequests = false;
        shareAvailable = true;
        holdTweets = false;
        tweetResult = 0;
        tweetPending = false;
        tokenCounter = 0;
        requestIdCounter = 1000;
        postCounter = 0;
        clock = 0;
        appRequests = new LinkedHashMap<>();
        failures = new HashMap<>();
        rawAnswers = new HashMap<>();
        calls = new ArrayList<>();
        heldAnswers = new ArrayList<>();
        dialogs = new ArrayList<>();
        shareDialogs = new ArrayList<>();
        tweets = new ArrayList<>();
        counters = new HashMap<>();
        lastOpenPermissions = "";
        lastOpenAudience = -1;
        lastOpenBehavior = -1;
        lastOpenAllowUi = false;
        permissionRequests = new ArrayList<>();
        MainLoop.clear();
    }

    public static void setAppId(String id) { appId = id; }

    public static String appId() { return appId; }

    public static void addAccount(String id, String name, String firstName, String lastName, boolean installed) {
        Account a = new Account();
        a.id = id;
        a.name = name;
        a.firstName = firstName;
        a.lastName = lastName;
        a.installed = installed;
        accounts.put(id, a);
    }

    public static void addFriendship(String a, String b) {
        Account x = accounts.get(a);
        Account y = accounts.get(b);
        if (x == null || y == null) throw new IllegalArgumentException("unknown account " + a + " or " + b);
        x.friends.add(b);
        y.friends.add(a);
    }

    public static void setScore(String id, int score) {
        Account a = accounts.get(id);
        if (a == null) throw new IllegalArgumentException("unknown account " + id);
        a.score = score;
    }

    /** The account the player signs in with on the next log-in screen. */
    public static void setLoginAccount(String id) { loginAccount = id; }

    /** How the player answers the next log-in screens (one of the LOGIN_ constants). */
    public static void setLoginAnswer(int answer) { loginAnswer = answer; }

    /** A log-in remembered on the device from an earlier run: the session starts token-loaded. */
    public static void setStoredLogin(String accountId, String[] permissions) {
        stored = newLogin(accountId, permissions == null ? new String[0] : permissions);
    }

    public static boolean hasStoredLogin() { return stored != null; }

    public static void setGrantPermissions(boolean grant) { grantPermissions = grant; }

    /** Every completion is delivered twice, as a faulty platform layer might. */
    public static void setDuplicateCompletions(boolean duplicate) { duplicateCompletions = duplicate; }

    /** Graph answers wait until {@link #releaseRequests()} instead of coming in the next frame. */
    public static void setHoldRequests(boolean hold) { holdRequests = hold; }

    public static void setShareDialogAvailable(boolean available) { shareAvailable = available; }

    /** Calls to a path answer with this error until cleared; "*" matches every path. */
    public static void setRequestFailure(String path, int error) { failures.put(path, error); }

    /** Successful calls to a path answer with this text as it is, JSON or not. */
    public static void setRawAnswer(String path, String body) { rawAnswers.put(path, body); }

    public static void clearRequestFailures() {
        failures.clear();
        rawAnswers.clear();
    }

    public static void setTweetResult(int result) { tweetResult = result; }

    /** The last request id handed out; a network kept across runs goes on from it. */
    public static int requestCounter() { return requestIdCounter; }

    public static void setRequestCounter(int counter) { requestIdCounter = counter; }

    public static void setHoldTweets(boolean hold) { holdTweets = hold; }

    /** Sends an app request from one account to another, as a friend's device would. */
    public static String addAppRequest(String fromId, String toId, String message, String data) {
        String base = String.valueOf(++requestIdCounter);
        return storeAppRequest(base, fromId, toId, message, data);
    }

    // ---------------------------------------------------------------------------------------------
    // Control API: acting as the player

    public static void acceptLogin() { finishLogin(LOGIN_ACCEPT); }

    public static void refuseLogin() { finishLogin(LOGIN_REFUSE); }

    public static void cancelLogin() { finishLogin(LOGIN_CANCEL); }

    public static boolean loginPending() { return loginPending; }

    /** The activity is destroyed and made again: it initialises the native side once more. */
    public static void recreateActivity() {
        final int s = state == 0 ? (stored != null ? CREATED_TOKEN_LOADED : CREATED) : state;
        final String[] perms = current != null ? array(current.permissions)
                : (stored != null && s == CREATED_TOKEN_LOADED ? array(stored.permissions) : new String[0]);
        state = s;
        post(() -> Session.nativeInit(s, appId, perms));
    }

    /** Answers the newest open request dialog: the player picked these friends and sent. */
    public static String sendRequestDialog(String[] recipients) {
        Shown d = newestOpen(dialogs, "apprequests");
        if (d == null) return "";
        d.done = true;
        List<String> to = new ArrayList<>();
        if (recipients != null && recipients.length > 0) {
            to.addAll(Arrays.asList(recipients));
        } else {
            String given = d.params.getString("to");
            if (given != null && !given.isEmpty()) to.addAll(Arrays.asList(given.split(",")));
        }
        String base = String.valueOf(++requestIdCounter);
        String from = current == null ? "" : current.accountId;
        LinkedHashMap<String, Object> answer = new LinkedHashMap<>();
        answer.put("request", base);
        for (int i = 0; i < to.size(); ++i) {
            storeAppRequest(base, from, to.get(i), d.params.getString("message", ""), d.params.getString("data"));
            answer.put("to[" + i + "]", to.get(i));
        }
        completeWebDialog(d.code, OK, "", Json.write(answer));
        return base;
    }

    /** Answers the newest open feed dialog: the story was posted. */
    public static String publishFeedDialog() {
        Shown d = newestOpen(dialogs, "feed");
        if (d == null) return "";
        d.done = true;
        String postId = (current == null ? "0" : current.accountId) + "_" + (++postCounter);
        LinkedHashMap<String, Object> answer = new LinkedHashMap<>();
        answer.put("post_id", postId);
        completeWebDialog(d.code, OK, "", Json.write(answer));
        return postId;
    }

    /** The player closed the newest open dialog with its cross: success without any result key. */
    public static void dismissDialog() {
        Shown d = newestOpen(dialogs, null);
        if (d == null) return;
        d.done = true;
        completeWebDialog(d.code, OK, "", "{}");
    }

    /** The player backed out of the newest open dialog: the platform reports a cancel, no result. */
    public static void cancelDialog() {
        Shown d = newestOpen(dialogs, null);
        if (d == null) return;
        d.done = true;
        completeWebDialog(d.code, CANCELLED, "User canceled the dialog", "");
    }

    public static void failDialog(int error) {
        Shown d = newestOpen(dialogs, null);
        if (d == null) return;
        d.done = true;
        completeWebDialog(d.code, error, "The dialog failed", "");
    }

    public static String completeShareDialog() {
        Shown d = newestOpen(shareDialogs, null);
        if (d == null) return "";
        d.done = true;
        String postId = (current == null ? "0" : current.accountId) + "_" + (++postCounter);
        completeShare(d.code, false, "post", postId, OK);
        return postId;
    }

    public static void cancelShareDialog() {
        Shown d = newestOpen(shareDialogs, null);
        if (d == null) return;
        d.done = true;
        completeShare(d.code, true, "cancel", "", OK);
    }

    public static void failShareDialog(int error) {
        Shown d = newestOpen(shareDialogs, null);
        if (d == null) return;
        d.done = true;
        completeShare(d.code, false, "", "", error);
    }

    /** Delivers the graph answers held back by {@link #setHoldRequests(boolean)}, in call order. */
    public static int releaseRequests() {
        ArrayList<Answer> held = heldAnswers;
        heldAnswers = new ArrayList<>();
        for (Answer a : held) deliverRequest(a);
        return held.size();
    }

    public static int heldRequestCount() { return heldAnswers.size(); }

    public static void answerTweet(int result) {
        if (!tweetPending) return;
        tweetPending = false;
        post(() -> Twitter.nativeCallback(result));
    }

    // ---------------------------------------------------------------------------------------------
    // Control API: raw deliveries, as a faulty or hostile platform layer might make them

    public static void deliverInit(int s, String id, String[] perms) { post(() -> Session.nativeInit(s, id, perms)); }

    public static void deliverUpdateState(int s, String[] perms) { post(() -> Session.nativeUpdateState(s, perms)); }

    public static void deliverRequestCallback(long code, int error, String text, String result) {
        post(() -> Request.nativeCallback(code, error, text, result));
    }

    public static void deliverDialogCallback(long code, int error, String text, String result) {
        post(() -> WebDialog.nativeCompleteAppRequest(code, error, text, result));
    }

    public static void deliverShareCallback(long code, boolean didCancel, String gesture, String postId, int error) {
        post(() -> Dialog.nativeCompleteDialog(code, didCancel, gesture, postId, error));
    }

    public static void deliverTweetCallback(int result) { post(() -> Twitter.nativeCallback(result)); }

    // ---------------------------------------------------------------------------------------------
    // Control API: what happened

    public static int state() { return state; }

    public static String signedInAccount() { return current == null ? "" : current.accountId; }

    /** The secret of the open session; tests use it to prove it never reaches a log. */
    public static String currentToken() { return current == null ? "" : current.token; }

    public static String[] currentPermissions() { return current == null ? new String[0] : array(current.permissions); }

    public static int count(String what) {
        Integer n = counters.get(what);
        return n == null ? 0 : n;
    }

    public static boolean lastOpenAllowUi() { return lastOpenAllowUi; }

    public static String lastOpenPermissions() { return lastOpenPermissions; }

    public static int lastOpenAudience() { return lastOpenAudience; }

    public static int lastOpenBehavior() { return lastOpenBehavior; }

    /** "read:a,b" or "publish:a,b" for every permission request, in order. */
    public static String[] permissionRequests() { return permissionRequests.toArray(new String[0]); }

    public static int callCount() { return calls.size(); }

    public static long callCode(int i) { return calls.get(i).code; }

    public static String callPath(int i) { return calls.get(i).path; }

    public static int callMethod(int i) { return calls.get(i).method; }

    public static Bundle callParams(int i) { return calls.get(i).params; }

    public static long lastCallCode() { return calls.isEmpty() ? 0 : calls.get(calls.size() - 1).code; }

    public static int dialogCount() { return dialogs.size(); }

    public static int openDialogCount() { return countOpen(dialogs); }

    public static long dialogCode(int i) { return dialogs.get(i).code; }

    public static String dialogName(int i) { return dialogs.get(i).name; }

    public static Bundle dialogParams(int i) { return dialogs.get(i).params; }

    public static int shareDialogCount() { return shareDialogs.size(); }

    public static int openShareDialogCount() { return countOpen(shareDialogs); }

    public static long shareDialogCode(int i) { return shareDialogs.get(i).code; }

    /** "link" or "action": which share dialog was asked for. */
    public static String shareDialogKind(int i) { return shareDialogs.get(i).name; }

    public static Bundle shareDialogParams(int i) { return shareDialogs.get(i).params; }

    public static int tweetCount() { return tweets.size(); }

    public static String tweetMessage(int i) { return tweets.get(i).message; }

    public static String tweetImagePath(int i) { return tweets.get(i).imagePath; }

    public static int appRequestCount(String toId) {
        int n = 0;
        for (AppRequest r : appRequests.values()) {
            if (r.toId.equals(toId)) ++n;
        }
        return n;
    }

    public static String[] appRequestIds(String toId) {
        ArrayList<String> ids = new ArrayList<>();
        for (AppRequest r : appRequests.values()) {
            if (r.toId.equals(toId)) ids.add(r.id);
        }
        return ids.toArray(new String[0]);
    }

    public static String appRequestData(String id) {
        AppRequest r = appRequests.get(id);
        return r == null || r.data == null ? "" : r.data;
    }

    public static String appRequestFrom(String id) {
        AppRequest r = appRequests.get(id);
        return r == null ? "" : r.fromId;
    }

    public static String appRequestMessage(String id) {
        AppRequest r = appRequests.get(id);
        return r == null || r.message == null ? "" : r.message;
    }

    public static int pendingDeliveries() { return MainLoop.pending(); }

    // ---------------------------------------------------------------------------------------------
    // Session (called by com.social.facebook.Session)

    public static void start() {
        count("start", 1);
        // A start is a new run of the application: the log-in of an earlier run is no longer
        // live (only the stored one survives), so a silent re-open or a new sign-in can happen.
        current = null;
        loginPending = false;
        int s = stored != null ? CREATED_TOKEN_LOADED : CREATED;
        String[] perms = stored != null ? array(stored.permissions) : new String[0];
        state = s;
        // The launch builds the session cache right after asking for the start, so the native
        // session must exist when this call returns.
        Session.nativeInit(s, appId, perms);
    }

    public static void open(boolean allowUi, String[] permissions, int audience, int behavior) {
        count("open", 1);
        lastOpenAllowUi = allowUi;
        lastOpenPermissions = String.join(",", permissions == null ? new String[0] : permissions);
        lastOpenAudience = audience;
        lastOpenBehavior = behavior;
        if (current != null || loginPending) return;
        if (!allowUi) {
            if (stored == null) {
                report(CLOSED_LOGIN_FAILED, new ArrayList<>());
                return;
            }
            report(OPENING, new ArrayList<>());
            final Login login = stored;
            later(() -> {
                current = login;
                report(OPENED, login.permissions);
            });
            return;
        }
        report(OPENING, new ArrayList<>());
        pendingPermissions = permissions == null ? new String[0] : permissions.clone();
        loginPending = true;
        if (loginAnswer != LOGIN_WAIT) {
            final int answer = loginAnswer;
            later(() -> finishLogin(answer));
        }
    }

    private static String[] pendingPermissions = new String[0];

    private static void finishLogin(int answer) {
        if (!loginPending) return;
        loginPending = false;
        if (answer == LOGIN_ACCEPT && loginAccount != null && accounts.containsKey(loginAccount)) {
            ArrayList<String> perms = new ArrayList<>();
            perms.add("public_profile");
            for (String p : pendingPermissions) {
                if (!perms.contains(p)) perms.add(p);
            }
            Login login = newLogin(loginAccount, perms.toArray(new String[0]));
            current = login;
            stored = login;
            report(OPENED, login.permissions);
        } else {
            report(CLOSED_LOGIN_FAILED, new ArrayList<>());
        }
    }

    public static void close() {
        count("close", 1);
        current = null;
        stored = null;
        loginPending = false;
        report(CLOSED, new ArrayList<>());
    }

    public static void requestPermissions(final boolean publish, String[] permissions) {
        final String[] wanted = permissions == null ? new String[0] : permissions.clone();
        permissionRequests.add((publish ? "publish:" : "read:") + String.join(",", wanted));
        if (current == null) return;
        final Login login = current;
        later(() -> {
            if (current != login) return;
            if (grantPermissions) {
                for (String p : wanted) {
                    if (!login.permissions.contains(p)) login.permissions.add(p);
                }
            }
            report(OPENED_TOKEN_UPDATED, login.permissions);
        });
    }

    private static void report(int s, List<String> permissions) {
        state = s;
        final String[] perms = array(permissions);
        post(() -> Session.nativeUpdateState(s, perms));
    }

    // ---------------------------------------------------------------------------------------------
    // Graph (called by com.social.facebook.Request)

    public static void request(long code, String path, Bundle params, int method) {
        count("request", 1);
        Call call = new Call();
        call.code = code;
        call.path = path;
        call.method = method;
        call.params = params == null ? new Bundle() : params.copy();
        calls.add(call);

        Answer a = new Answer();
        a.code = code;
        answerGraph(a, path == null ? "" : path, call.params, method);
        if (holdRequests) {
            heldAnswers.add(a);
        } else {
            deliverRequest(a);
        }
    }

    private static void deliverRequest(final Answer a) {
        post(() -> Request.nativeCallback(a.code, a.error, a.text, a.result));
    }

    private static void answerGraph(Answer a, String path, Bundle params, int method) {
        Integer failure = failures.containsKey(path) ? failures.get(path) : failures.get("*");
        if (failure != null && failure != OK) {
            fail(a, failure, "Forced failure");
            return;
        }
        if (current == null) {
            fail(a, NOT_SIGNED_IN, "An active access token must be used to query information about the current user.");
            return;
        }
        Account me = accounts.get(current.accountId);
        if (rawAnswers.containsKey(path)) {
            succeed(a, rawAnswers.get(path));
            return;
        }
        if (method == GET && path.equals("me")) {
            succeed(a, Json.write(userMap(me, null)));
        } else if (method == GET && path.equals("me/friends")) {
            if (!current.permissions.contains("user_friends")) {
                fail(a, NO_PERMISSION, "The user hasn't authorized the application to read friends.");
                return;
            }
            String fields = params.getString("fields");
            List<Object> data = new ArrayList<>();
            for (String id : me.friends) {
                Account f = accounts.get(id);
                if (f != null) data.add(userMap(f, fields));
            }
            succeed(a, Json.write(page(data, "me/friends")));
        } else if (method == GET && path.equals(appId + "/scores")) {
            List<Account> players = new ArrayList<>();
            if (me.score != null) players.add(me);
            for (String id : me.friends) {
                Account f = accounts.get(id);
                if (f != null && f.installed && f.score != null) players.add(f);
            }
            players.sort((x, y) -> Integer.compare(y.score, x.score));
            List<Object> data = new ArrayList<>();
            for (Account p : players) data.add(scoreMap(p));
            succeed(a, Json.write(page(data, appId + "/scores")));
        } else if (method == GET && path.equals("me/score")) {
            List<Object> data = new ArrayList<>();
            if (me.score != null) data.add(scoreMap(me));
            succeed(a, Json.write(page(data, "me/score")));
        } else if (method == POST && path.equals("me/scores")) {
            if (!current.permissions.contains("publish_actions")) {
                fail(a, NO_PERMISSION, "Requires extended permission: publish_actions");
                return;
            }
            String text = params.getString("score", "");
            try {
                me.score = Integer.parseInt(text);
            } catch (NumberFormatException e) {
                fail(a, BAD_REQUEST, "(#100) Invalid score");
                return;
            }
            succeed(a, "{\"success\":true}");
        } else if (method == GET && path.equals("me/apprequests")) {
            List<Object> data = new ArrayList<>();
            for (AppRequest r : appRequests.values()) {
                if (r.toId.equals(me.id)) data.add(requestMap(r));
            }
            succeed(a, Json.write(page(data, "me/apprequests")));
        } else if (method == DELETE && path.equals("me/permissions")) {
            current.permissions.clear();
            stored = null;
            succeed(a, "{\"success\":true}");
        } else if (method == DELETE && appRequests.containsKey(path)
                && appRequests.get(path).toId.equals(me.id)) {
            appRequests.remove(path);
            succeed(a, "{\"success\":true}");
        } else {
            fail(a, BAD_REQUEST, "(#803) Some of the aliases you requested do not exist: " + path);
        }
    }

    private static void succeed(Answer a, String body) {
        a.error = OK;
        a.text = "";
        a.result = body;
    }

    private static void fail(Answer a, int error, String message) {
        LinkedHashMap<String, Object> inner = new LinkedHashMap<>();
        inner.put("message", message);
        inner.put("type", error == NOT_SIGNED_IN ? "OAuthException" : "GraphMethodException");
        inner.put("code", error);
        LinkedHashMap<String, Object> outer = new LinkedHashMap<>();
        outer.put("error", inner);
        a.error = error;
        a.text = message;
        a.result = Json.write(outer);
    }

    // A list answer as the graph pages it; the paging links carry the session's token.
    private static Map<String, Object> page(List<Object> data, String path) {
        LinkedHashMap<String, Object> paging = new LinkedHashMap<>();
        paging.put("next", GRAPH + path + "?access_token=" + current.token + "&limit=5000&offset=5000");
        LinkedHashMap<String, Object> m = new LinkedHashMap<>();
        m.put("data", data);
        m.put("paging", paging);
        return m;
    }

    private static Map<String, Object> userMap(Account a, String fields) {
        LinkedHashMap<String, Object> m = new LinkedHashMap<>();
        List<String> wanted = fields == null ? null : Arrays.asList(fields.split(","));
        put(m, wanted, "id", a.id);
        put(m, wanted, "name", a.name);
        put(m, wanted, "first_name", a.firstName);
        put(m, wanted, "last_name", a.lastName);
        if (wanted != null && wanted.contains("installed")) m.put("installed", a.installed);
        return m;
    }

    private static void put(Map<String, Object> m, List<String> wanted, String key, Object value) {
        if (wanted == null || wanted.contains(key)) m.put(key, value);
    }

    private static Map<String, Object> scoreMap(Account a) {
        LinkedHashMap<String, Object> user = new LinkedHashMap<>();
        user.put("id", a.id);
        user.put("name", a.name);
        LinkedHashMap<String, Object> app = new LinkedHashMap<>();
        app.put("name", "Tessaroo");
        app.put("id", appId);
        LinkedHashMap<String, Object> m = new LinkedHashMap<>();
        m.put("user", user);
        m.put("score", a.score);
        m.put("application", app);
        return m;
    }

    private static Map<String, Object> requestMap(AppRequest r) {
        LinkedHashMap<String, Object> m = new LinkedHashMap<>();
        m.put("id", r.id);
        LinkedHashMap<String, Object> app = new LinkedHashMap<>();
        app.put("name", "Tessaroo");
        app.put("id", appId);
        m.put("application", app);
        m.put("to", brief(r.toId));
        m.put("from", brief(r.fromId));
        if (r.message != null) m.put("message", r.message);
        if (r.data != null) m.put("data", r.data);
        m.put("created_time", r.createdTime);
        return m;
    }

    private static Map<String, Object> brief(String id) {
        LinkedHashMap<String, Object> m = new LinkedHashMap<>();
        Account a = accounts.get(id);
        m.put("id", id);
        m.put("name", a == null ? "" : a.name);
        return m;
    }

    private static String storeAppRequest(String base, String fromId, String toId, String message, String data) {
        AppRequest r = new AppRequest();
        r.id = base + "_" + toId;
        r.fromId = fromId;
        r.toId = toId;
        r.message = message;
        r.data = data;
        ++clock;
        r.createdTime = String.format("2015-03-05T10:%02d:%02d+0000", (clock / 60) % 60, clock % 60);
        appRequests.put(r.id, r);
        return r.id;
    }

    // ---------------------------------------------------------------------------------------------
    // Dialogs (called by com.social.facebook.WebDialog and Dialog)

    public static void showWebDialog(long code, String name, Bundle params) {
        count("webDialog", 1);
        Shown d = new Shown();
        d.code = code;
        d.name = name == null ? "" : name;
        d.params = params == null ? new Bundle() : params.copy();
        dialogs.add(d);
        if (current == null) {
            d.done = true;
            completeWebDialog(code, NOT_SIGNED_IN, "The dialog needs an open session", "");
        } else if (!d.name.equals("apprequests") && !d.name.equals("feed")) {
            d.done = true;
            completeWebDialog(code, FAILED, "Unknown dialog " + d.name, "");
        }
    }

    public static boolean canPresentShareDialog() {
        count("canPresentShareDialog", 1);
        return shareAvailable;
    }

    public static void presentShareDialog(long code, Bundle params, boolean action) {
        count(action ? "shareActionDialog" : "shareDialog", 1);
        Shown d = new Shown();
        d.code = code;
        d.name = action ? "action" : "link";
        d.params = params == null ? new Bundle() : params.copy();
        shareDialogs.add(d);
        if (!shareAvailable) {
            d.done = true;
            completeShare(code, false, "", "", FAILED);
        }
    }

    private static void completeWebDialog(long code, int error, String text, String result) {
        post(() -> WebDialog.nativeCompleteAppRequest(code, error, text, result));
    }

    private static void completeShare(long code, boolean didCancel, String gesture, String postId, int error) {
        post(() -> Dialog.nativeCompleteDialog(code, didCancel, gesture, postId, error));
    }

    // ---------------------------------------------------------------------------------------------
    // Twitter (called by com.social.twitter.Twitter)

    public static void tweet(String message, String imagePath) {
        count("tweet", 1);
        Tweet t = new Tweet();
        t.message = message;
        t.imagePath = imagePath;
        tweets.add(t);
        tweetPending = true;
        if (!holdTweets) answerTweet(tweetResult);
    }

    // ---------------------------------------------------------------------------------------------
    // The activity's advertisement and sharing calls

    public static void countActivityCall(String name) { count(name, 1); }

    // ---------------------------------------------------------------------------------------------

    private static void count(String what, int n) { counters.merge(what, n, Integer::sum); }

    private static Login newLogin(String accountId, String[] permissions) {
        Login l = new Login();
        l.accountId = accountId;
        // Not a real secret, but shaped like one so a leak into a log is easy to find.
        l.token = "EAAG" + accountId + "ZZtok" + (++tokenCounter) + "x9Q";
        Collections.addAll(l.permissions, permissions);
        return l;
    }

    private static Shown newestOpen(List<Shown> list, String name) {
        for (int i = list.size() - 1; i >= 0; --i) {
            Shown d = list.get(i);
            if (!d.done && (name == null || d.name.equals(name))) return d;
        }
        return null;
    }

    private static int countOpen(List<Shown> list) {
        int n = 0;
        for (Shown d : list) {
            if (!d.done) ++n;
        }
        return n;
    }

    private static String[] array(List<String> list) { return list.toArray(new String[0]); }

    private static void post(Runnable task) {
        MainLoop.post(task);
        if (duplicateCompletions) MainLoop.post(task);
    }

    // An answer that needs a person comes one frame later: the task posts it when it runs.
    private static void later(Runnable task) { MainLoop.post(task); }
}
