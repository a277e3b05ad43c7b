package android.os;

import java.util.ArrayList;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * The few parts of the platform's key-value bundle that the native bridge fills and the stand-in
 * social network reads: strings, string arrays and nested bundles, kept in insertion order.
 */
public final class Bundle {
    private final LinkedHashMap<String, Object> values = new LinkedHashMap<>();

    public Bundle() {}

    public void putString(String key, String value) { values.put(key, value); }

    public void putBundle(String key, Bundle value) { values.put(key, value); }

    public void putStringArray(String key, String[] value) {
        values.put(key, value == null ? null : value.clone());
    }

    public String getString(String key) {
        Object v = values.get(key);
        return v instanceof String ? (String) v : null;
    }

    public String getString(String key, String fallback) {
        String v = getString(key);
        return v == null ? fallback : v;
    }

    public Bundle getBundle(String key) {
        Object v = values.get(key);
        return v instanceof Bundle ? (Bundle) v : null;
    }

    public String[] getStringArray(String key) {
        Object v = values.get(key);
        return v instanceof String[] ? ((String[]) v).clone() : null;
    }

    public Object get(String key) { return values.get(key); }

    public boolean containsKey(String key) { return values.containsKey(key); }

    public Set<String> keySet() { return Collections.unmodifiableSet(values.keySet()); }

    public int size() { return values.size(); }

    public boolean isEmpty() { return values.isEmpty(); }

    public void remove(String key) { values.remove(key); }

    /** A deep copy, so a recorded call does not change when the caller reuses its bundle. */
    public Bundle copy() {
        Bundle b = new Bundle();
        for (Map.Entry<String, Object> e : values.entrySet()) {
            Object v = e.getValue();
            if (v instanceof Bundle) {
                v = ((Bundle) v).copy();
            } else if (v instanceof String[]) {
                v = ((String[]) v).clone();
            }
            b.values.put(e.getKey(), v);
        }
        return b;
    }

    /** Keys in insertion order; used by tests to check what the bridge sent. */
    public List<String> keys() { return new ArrayList<>(values.keySet()); }

    @Override
    public String toString() {
        StringBuilder sb = new StringBuilder("Bundle{");
        boolean first = true;
        for (Map.Entry<String, Object> e : values.entrySet()) {
            if (!first) sb.append(", ");
            first = false;
            sb.append(e.getKey()).append('=');
            Object v = e.getValue();
            if (v instanceof String[]) {
                sb.append(java.util.Arrays.toString((String[]) v));
            } else {
                sb.append(v);
            }
        }
        return sb.append('}').toString();
    }
}
