package org.tessaroo.standin;

import java.util.ArrayDeque;

/**
 * The stand-in for the platform's main-thread message queue. Everything the Java side reports to the
 * native side is posted here and delivered when the native frame step calls {@link #drain()}, so the
 * native code always hears from Java on its own thread and in the order a device would deliver.
 */
public final class MainLoop {
    private static final ArrayDeque<Runnable> queue = new ArrayDeque<>();

    private MainLoop() {}

    public static synchronized void post(Runnable task) { queue.addLast(task); }

    public static synchronized int pending() { return queue.size(); }

    public static synchronized void clear() { queue.clear(); }

    private static synchronized Runnable next() { return queue.pollFirst(); }

    /**
     * Runs the tasks that were queued when the drain began; tasks they post wait for the next frame,
     * as a message posted from a handler would. Returns the number of tasks run.
     */
    public static int drain() {
        int count = pending();
        int ran = 0;
        for (; ran < count; ++ran) {
            Runnable task = next();
            if (task == null) break;
            try {
                task.run();
            } catch (RuntimeException e) {
                // A faulty task must not keep the rest of the frame's messages from being delivered.
                System.err.println("MainLoop: task failed: " + e);
            }
        }
        return ran;
    }
}
